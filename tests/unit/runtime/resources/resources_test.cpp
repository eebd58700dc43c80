/*
 * Checks the table that hands out numbers for objects a page holds, and the service that keeps one
 * such table per view. Small fake resources are added, looked up, closed and cleared, and after
 * each step the test compares the number, the count, the pixel total or the exact error text. The
 * budget test is one long sequence, so each expectation depends on the total left by the steps
 * before it. The last test goes through the service, where a page commit empties the table of its
 * own view and the "close" command acts on it.
 */
#include "runtime/services/core/resources/resources_service.h"
#include "support/run_command.h"

#include <gtest/gtest.h>

namespace pavo::runtime::resources {
namespace {

    // Leaves pixels() to the base class; the budget test relies on such an object costing nothing.
    struct Thing final : Resource {
        std::string_view kind() const override { return "a thing"; }
    };
    struct Other final : Resource {
        std::string_view kind() const override { return "another thing"; }
    };

    // Claims a pixel count without holding any image, so a test can fill the whole budget without
    // allocating it.
    struct Picture final : Resource {
        explicit Picture(std::uint64_t pixel_count)
            : m_pixels(pixel_count)
        {
        }
        std::string_view kind() const override { return "a picture"; }
        std::uint64_t pixels() const override { return m_pixels; }
        std::uint64_t m_pixels;
    };

    // The same text is expected for a number that was closed, one that was cleared and one that
    // was never given, such as 0.
    std::string gone(Rid rid)
    {
        return "resource " + std::to_string(rid) + " does not exist: it was closed, or the page that made it has gone";
    }

    TEST(ResourceTable, NumbersNameOneObjectAndAreNeverGivenAgain)
    {
        ResourceTable table;
        auto thing = std::make_shared<Thing>();
        Rid const first = table.add(thing);
        Rid const second = table.add(std::make_shared<Other>());
        EXPECT_NE(first, second);
        EXPECT_EQ(table.get(first)->get(), thing.get());
        EXPECT_EQ(table.find(thing.get()), first);

        // The number is live but names an object of another kind, so the lookup must fail, and the
        // message names both kinds.
        auto wrong = table.get_as<Thing>(second, "a thing");
        ASSERT_FALSE(wrong);
        EXPECT_EQ(wrong.error().message, "resource " + std::to_string(second) + " is another thing, not a thing");

        ASSERT_TRUE(table.close(first));
        EXPECT_EQ(table.get(first).error().message, gone(first));
        EXPECT_EQ(table.close(first).error().message, gone(first));
        // The local pointer still keeps the object alive here, so an empty result means the table
        // forgot it, not that the object was destroyed.
        EXPECT_EQ(table.find(thing.get()), std::nullopt);

        // After a clear the old numbers stay dead, even as new objects arrive.
        table.clear();
        Rid const third = table.add(std::make_shared<Thing>());
        // Clearing must not restart the counter, or a number kept by an old page would name a new
        // page's object.
        EXPECT_GT(third, second);
        EXPECT_EQ(table.get(second).error().message, gone(second));
        EXPECT_EQ(table.get(0).error().message, gone(0));
    }

    // What a page asks to keep is bounded in number and in pixels; closing
    // or leaving gives the room back, and a refusal keeps nothing.
    TEST(ResourceTable, APagesObjectsAreBoundedInNumberAndPixels)
    {
        ResourceTable table;
        auto const half = ResourceTable::max_pixels / 2;
        auto const first = table.try_add(std::make_shared<Picture>(half));
        ASSERT_TRUE(first);
        // The sums are half, then 2 * half - 1, then 2 * half. That last one equals max_pixels
        // because the limit is even, so a single further pixel is refused.
        ASSERT_TRUE(table.try_add(std::make_shared<Picture>(half - 1)));
        EXPECT_TRUE(table.try_add(std::make_shared<Picture>(1))) << "exactly at the budget";
        auto over = table.try_add(std::make_shared<Picture>(1));
        ASSERT_FALSE(over);
        EXPECT_EQ(over.error().message, too_many_pixels(1));
        EXPECT_EQ(table.size(), 3u);
        EXPECT_TRUE(table.try_add(std::make_shared<Thing>())) << "an object without pixels still fits";

        ASSERT_TRUE(table.close(*first));
        // What is left is (half - 1) + 1, so another picture of half fills the budget again.
        EXPECT_EQ(table.pixels(), half);
        EXPECT_TRUE(table.try_add(std::make_shared<Picture>(half)));
        EXPECT_FALSE(table.try_add(std::make_shared<Picture>(ResourceTable::max_pixels + 1)));

        // An object whose pixels change (an item given another icon) is
        // counted anew, or refused and left as it was.
        auto const picture = table.try_add(std::make_shared<Thing>());
        ASSERT_TRUE(picture);
        auto const before = table.pixels();
        auto repriced = table.reprice(*picture, 1);
        ASSERT_FALSE(repriced) << "the budget is full";
        EXPECT_EQ(repriced.error().message, too_many_pixels(1));
        EXPECT_EQ(table.pixels(), before);
        // The second picture, of half - 1 pixels, has the number right after the first. Closing it
        // makes the room that the next reprice needs.
        ASSERT_TRUE(table.close(*first + 1));
        ASSERT_TRUE(table.reprice(*picture, 5));
        // The object was added at no cost and repriced to 5, so closing must give back the 5 on
        // record. Asking the object itself for its pixels would leave 5 counted for good.
        ASSERT_TRUE(table.close(*picture));
        EXPECT_EQ(table.pixels(), before - (half - 1)) << "closing gives back what it was counted for";

        table.clear();
        EXPECT_EQ(table.pixels(), 0u);
        // The table was just cleared, so the loop reaches the limit exactly, and the next add is
        // refused for number even though no pixels are in use.
        for (std::size_t i = 0; i < ResourceTable::max_resources; ++i)
            ASSERT_TRUE(table.try_add(std::make_shared<Thing>()));
        auto full = table.try_add(std::make_shared<Thing>());
        ASSERT_FALSE(full);
        EXPECT_EQ(full.error().message, too_many_resources());
        EXPECT_EQ(table.size(), ResourceTable::max_resources);
    }

    TEST(ResourcesService, APageThatGoesTakesItsResourcesAlong)
    {
        test::FakeApp app;
        auto& main = app.add_window("main");
        auto& other = app.add_window("other");
        auto& service = app.add_service(std::make_unique<ResourcesService>());
        Rid const mine = service.table("main").add(std::make_shared<Thing>());
        Rid const theirs = service.table("other").add(std::make_shared<Thing>());

        service.on_page_committed(app, main);
        EXPECT_FALSE(service.table("main").get(mine));
        EXPECT_TRUE(service.table("other").get(theirs));
        (void)other;

        Rid const next = service.table("main").add(std::make_shared<Thing>());
        EXPECT_TRUE(test::run_command(service, app, "close", { { "rid", next } }));
        // The first close went through on a number from the "main" table, so the command acts for
        // that view. Repeating it must give the same error as the table itself.
        auto twice = test::run_command(service, app, "close", { { "rid", next } });
        ASSERT_FALSE(twice);
        EXPECT_EQ(twice.error().message, gone(next));
        // Another view's number means nothing to this one.
        EXPECT_FALSE(test::run_command(service, app, "close", { { "rid", theirs } }));
        EXPECT_TRUE(service.table("other").get(theirs));
    }

} // namespace
} // namespace pavo::runtime::resources
