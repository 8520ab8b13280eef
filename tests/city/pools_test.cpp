// Over ten minutes of game time the pools keep their size and the scene its objects: recycling
// only moves and switches what was made at start.
#include <gtest/gtest.h>

#include "city_fixture.h"

namespace aw {
namespace {

TEST(Pools, TenMinutesOfTrafficAndPedestriansNeitherGrowNorMakeObjects) {
  test::CityFixture f(test::pedestrianManager(4, R"("Pedestrian","LookAlikeA")") + "," +
                      test::node("A", 20, 0, R"("B","C")") + "," + test::node("B", 26, 6, R"("A","C")") + "," +
                      test::node("C", 20, 12, R"("A","B")") +
                      R"(,{"id":"start","name":"PoolStart","position":[0,0.05,0]},
      {"name":"Traffic","position":[-150,0,-20],"rotation":[0,90,0],"components":[
        {"type":"TrafficPool","amountToPool":4,"objectsToPool":["DeliveryVan"],"poolStartPos":"start"}]})");
  f.frames(1);
  f.component<TrafficPool>("Traffic").InitialTracks();
  f.frames(1);
  const int objects = f.objectCount();
  for (int minute = 0; minute < 10; ++minute)
    for (int leg = 0; leg < 3; ++leg) {  // the player comes and goes every 20 s
      f.placePlayer(leg == 1 ? Vec3{-40, 0, 30} : Vec3{10, 0, 5});
      f.seconds(20);
      EXPECT_EQ(f.objectCount(), objects);
    }
  EXPECT_EQ(f.pool().pooledObjects.size(), 4u);
  EXPECT_EQ(f.component<TrafficPool>("Traffic").pooledObjects.size(), 4u);
  EXPECT_GT(f.events("traffic").size(), 100u) << "the vans went round";
  EXPECT_GT(f.events("pedestrian").size(), 20u) << "pedestrians were placed and taken back";
  EXPECT_EQ(f.events("instantiate").size(), 8u) << "every copy made at start";
}

}  // namespace
}  // namespace aw
