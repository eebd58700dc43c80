// `event`: listening for and sending events. The event service's page API
// fills this member; until then it is empty.
member("event", function () {
  return Object.freeze({});
});
