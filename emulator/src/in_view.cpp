// in_view.cpp: which of the symbols in view the engine reads first, and when a scene is a queue.
#include "emulator/sdl_emulator.h"

#include <algorithm>
#include <numeric>

namespace jqemu {

std::vector<size_t> ReadingOrder(const std::vector<Symbol> &inView) {
    auto offCentre = [&](size_t i) {
        if (!inView[i].position) return 0.0;
        const double dx = inView[i].position->x - 0.5, dy = inView[i].position->y - 0.5;
        return dx * dx + dy * dy;
    };
    std::vector<size_t> order(inView.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return offCentre(a) < offCentre(b); });
    return order;
}

bool IsQueue(const std::vector<Symbol> &scene) {
    return !scene.empty() && std::none_of(scene.begin(), scene.end(), [](const Symbol &s) {
        return s.appearAtMs.has_value() || s.position.has_value();
    });
}

} // namespace jqemu
