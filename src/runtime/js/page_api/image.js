// `image`: images the shell's menus and tray take. Empty until the image
// service has its page API.
member("image", function () {
  return Object.freeze({});
});
