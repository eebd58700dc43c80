// `image`: pictures for menu icons, made from the page's own RGBA pixels or
// decoded by the shell from PNG, JPEG or ICO bytes or files.
member("image", function (pavo) {
  const { Resource } = pavo.use("core");

  // By tag, not instanceof: a buffer made in another frame is one too.
  function bytesOf(value) {
    if (ArrayBuffer.isView(value)) {
      return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    }
    if (Object.prototype.toString.call(value) === "[object ArrayBuffer]") {
      return new Uint8Array(value);
    }
    return Uint8Array.from(value);
  }

  class Image extends Resource {
    static new(rgba, width, height) {
      return pavo.invoke(command("image", "new"), { rgba: bytesOf(rgba), width: width, height: height })
        .then(function (rid) { return new Image(rid); });
    }

    static fromBytes(bytes) {
      return pavo.invoke(command("image", "from_bytes"), { bytes: bytesOf(bytes) })
        .then(function (rid) { return new Image(rid); });
    }

    static fromPath(path) {
      return pavo.invoke(command("image", "from_path"), { path: path })
        .then(function (rid) { return new Image(rid); });
    }

    rgba() {
      return pavo.invoke(command("image", "rgba"), { rid: this.rid })
        .then(function (pixels) { return new Uint8Array(pixels); });
    }

    size() {
      return pavo.invoke(command("image", "size"), { rid: this.rid });
    }
  }

  return Object.freeze({
    Image: Image,
    // What a command that takes an image wants: the image's rid, or the
    // bytes of an encoded file.
    transformImage: function (image) {
      if (image === null || image === undefined) {
        return null;
      }
      return image instanceof Image ? image.rid : Array.from(bytesOf(image));
    }
  });
});
