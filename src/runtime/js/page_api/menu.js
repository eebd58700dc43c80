// `menu`: the window's menus. Empty until the menu service has its page API.
member("menu", function () {
  return Object.freeze({});
});
