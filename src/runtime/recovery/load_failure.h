#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pavo::runtime::recovery {

// Why the engine gave up on a load of the main frame, in the kinds the shell
// tells apart.
enum class LoadFailure {
    // Nothing usable came back: no network, a name that does not resolve, a
    // refused connection, a server that went away, a TLS failure.
    Unreachable,
    // Stopped on purpose, by a newer navigation, the user or the page.
    Cancelled,
    // Turned down by a policy decision: the navigation hook, a restricted port,
    // a response the view cannot show.
    Refused,
    // Taken over by a download.
    HandedOver,
};

enum class LoadStage {
    BeforeCommit,
    // The new document had begun to replace the old one.
    AfterCommit,
};

// Whether the shell's unreachable page replaces the engine's error page. Only
// for web addresses the view was about to show: a cancelled, refused or
// downloaded navigation leaves the window as it was, and a document that had
// begun to show stays on screen with what arrived.
bool shows_unreachable_page(std::string_view failing_url, LoadFailure failure, LoadStage stage);

// Remembers, while the unreachable page is on screen, which address it stands
// in for, so that the view can load it again when the network comes back and
// only then. The page is itself a load: its commit is told from that of any
// other document, which means the view has moved on.
class UnreachablePage {
public:
    // The page is about to load in place of this address.
    void showing(std::string failed_url);
    // A document of the main frame committed.
    void committed();
    // The address to load again, while the page is the document shown.
    std::optional<std::string> const& shown_for() const { return m_shown_for; }

private:
    std::optional<std::string> m_shown_for;
    std::optional<std::string> m_loading_for;
};

} // namespace pavo::runtime::recovery
