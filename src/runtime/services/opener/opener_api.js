// The `opener` member of the global page API. It stays empty until the
// opener's page commands exist: a member whose every call fails would only
// mislead the hosted application.
