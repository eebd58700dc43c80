// The `notification` member of the global page API. It stays empty until the
// notification service exists: a member whose every call fails would only
// mislead the hosted application.
