// What the menu edits a page can make cost the main thread, at the sizes
// the bounds allow: an append under many holders walks every one of them,
// showing the largest menu builds every entry, and a search walks each
// menu once however often it is shared.
#include "runtime/services/core/menu/menu_model.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace pavo::runtime::menu;

namespace {

MenuNodePtr make(ItemKind kind, std::string id)
{
    return std::make_shared<MenuNode>(kind, std::move(id));
}

// Ten submenus of 999 copies of one item: ten thousand entries.
MenuNodePtr largest_menu()
{
    auto bar = make(ItemKind::Menu, "bar");
    auto item = make(ItemKind::Item, "item");
    item->text = "An item";
    for (int i = 0; i < 10; ++i) {
        auto sub = make(ItemKind::Submenu, "sub" + std::to_string(i));
        (void)insert_items(*sub, std::vector<MenuNodePtr>(999, item), 0);
        (void)insert_items(*bar, { sub }, bar->items().size());
    }
    return bar;
}

void append_under_many_holders(benchmark::State& state)
{
    auto shared = make(ItemKind::Submenu, "shared");
    std::vector<MenuNodePtr> holders;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        holders.push_back(make(ItemKind::Menu, "holder" + std::to_string(i)));
        (void)insert_items(*holders.back(), { shared }, 0);
    }
    auto item = make(ItemKind::Item, "item");
    for (auto _ : state) {
        (void)insert_items(*shared, { item }, 0);
        (void)remove_item_at(*shared, 0);
    }
}
BENCHMARK(append_under_many_holders)->Arg(1)->Arg(1000)->Arg(100000);

void render_largest_menu(benchmark::State& state)
{
    auto bar = largest_menu();
    for (auto _ : state)
        benchmark::DoNotOptimize(render(*bar));
}
BENCHMARK(render_largest_menu);

void find_missing_in_largest_menu(benchmark::State& state)
{
    auto bar = largest_menu();
    for (auto _ : state)
        benchmark::DoNotOptimize(find_item(*bar, "nope"));
}
BENCHMARK(find_missing_in_largest_menu);

} // namespace

BENCHMARK_MAIN();
