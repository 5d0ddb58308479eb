/*
 * Checks that a fresh fixture's table reads back exactly as itemRows lists.
 */
#include "FormFixture.h"

using korva::test::FormFixture;

TEST_F(FormFixture, HoldsTheItemsOfTheTests)
{
    EXPECT_EQ(storedItems(), itemRows());
}
