// OpenGL 3.3 core, linked through the system's GL library (libglvnd dispatches to the context).
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
