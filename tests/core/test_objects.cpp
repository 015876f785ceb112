/*
 * Checks that an empty scene can create a named object.
 */
#include <gtest/gtest.h>
#include "engine/core/Scene.h"
TEST(Objects, Smoke) { pf::Scene s; auto* g = s.Create("a"); EXPECT_TRUE(g); }
