/*
 * Checks the four display fields of TGraphParamClass: their starting values, which Reset restores,
 * and that Equals and Assign cover every field. Changed builds a value with all four fields off
 * their defaults, so a field that is missed shows up.
 */
#include "results/GraphParamClass.h"

#include <gtest/gtest.h>

namespace {

TGraphParamClass Changed()
{
    TGraphParamClass params;
    params.ShowSituations = true;
    params.Relative = true;
    params.SelectedSituation = 3;
    params.SelectedDimension = 12;
    return params;
}

TEST(GraphParamClass, StartsAndResetsToSumsOnAnAbsoluteDimensionView)
{
    TGraphParamClass params = Changed();
    params.Reset();
    for (const TGraphParamClass& p : {params, TGraphParamClass()}) {
        EXPECT_FALSE(p.ShowSituations);
        EXPECT_FALSE(p.Relative);
        EXPECT_EQ(p.SelectedSituation, -1);
        EXPECT_EQ(p.SelectedDimension, -1);
    }
}

TEST(GraphParamClass, EqualsComparesEveryField)
{
    const TGraphParamClass base;
    EXPECT_TRUE(base.Equals(TGraphParamClass()));
    // Builds a default value with a single field changed; each such value must differ from the
    // default in both directions of Equals.
    const auto differing = [](void (*change)(TGraphParamClass&)) {
        TGraphParamClass p;
        change(p);
        return p;
    };
    for (const TGraphParamClass& other : {
             differing([](TGraphParamClass& p) { p.ShowSituations = true; }),
             differing([](TGraphParamClass& p) { p.Relative = true; }),
             differing([](TGraphParamClass& p) { p.SelectedSituation = 1; }),
             differing([](TGraphParamClass& p) { p.SelectedDimension = 1; }),
         }) {
        EXPECT_FALSE(base.Equals(other));
        EXPECT_FALSE(other.Equals(base));
    }
}

TEST(GraphParamClass, AssignTakesOverAllFields)
{
    TGraphParamClass params;
    params.Assign(Changed());
    EXPECT_TRUE(params.Equals(Changed()));
    params.Assign(TGraphParamClass());
    EXPECT_TRUE(params.Equals(TGraphParamClass()));
}

}  // namespace
