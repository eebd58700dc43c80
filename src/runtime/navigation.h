#pragma once

#include "web/url.h"

#include <cstdint>
#include <functional>

namespace pavo::runtime {

// Download saves the target into the user's download folder instead of loading it.
enum class NavigationDecision { Proceed, Cancel, Download };

// User: the web engine marks the navigation as the doing of a user action (a
// click, a key press) rather than of a script on its own, a timer or a frame.
enum class Gesture { None, User };

// One navigation as the web view sees it when it asks.
struct NavigationRequest {
    web::Url target;
    Gesture gesture = Gesture::None;
    // The user inputs (presses of a pointer button or a key, touches) the view
    // had received when it asked. The engine may carry one input's gesture on
    // to several navigations (a timer it set, a redirect, many frames); those
    // all see the same count, so a hook can tell them from a fresh input's.
    std::uint64_t input_count = 0;
};

// Asked before every navigation action of every frame of the web view, with the
// target already parsed. Called on the main thread.
using NavigationHook = std::function<NavigationDecision(NavigationRequest const&)>;

// Where following a link would take the user: what the window's context menu
// says of a link. Nowhere: the link policy sends it outside, where nothing
// takes it.
enum class LinkPlace { InWindow, Browser, OtherApplication, Nowhere };

// Answers without following the link, and without side effects.
using LinkPlaces = std::function<LinkPlace(web::Url const&)>;

} // namespace pavo::runtime
