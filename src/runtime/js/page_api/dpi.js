// `dpi`: sizes and positions in logical pixels (what CSS measures) and in
// physical pixels (what the screen has, and what the shell answers in). A
// scale factor turns one into the other; physical values round to whole pixels.
member("dpi", function () {
  function checkedScale(scaleFactor) {
    if (typeof scaleFactor !== "number" || !Number.isFinite(scaleFactor) || scaleFactor <= 0) {
      throw new TypeError("a scale factor is a positive finite number, not " + String(scaleFactor));
    }
    return scaleFactor;
  }

  function checkedNumber(value, what) {
    if (typeof value !== "number" || !Number.isFinite(value)) {
      throw new TypeError(what + " is a finite number, not " + String(value));
    }
    return value;
  }

  class LogicalSize {
    constructor(width, height) {
      this.type = "Logical";
      this.width = checkedNumber(width, "a width");
      this.height = checkedNumber(height, "a height");
    }

    toLogical() {
      return new LogicalSize(this.width, this.height);
    }

    toPhysical(scaleFactor) {
      const scale = checkedScale(scaleFactor);
      return new PhysicalSize(this.width * scale, this.height * scale);
    }
  }

  class PhysicalSize {
    constructor(width, height) {
      this.type = "Physical";
      this.width = Math.round(checkedNumber(width, "a width"));
      this.height = Math.round(checkedNumber(height, "a height"));
    }

    toLogical(scaleFactor) {
      const scale = checkedScale(scaleFactor);
      return new LogicalSize(this.width / scale, this.height / scale);
    }

    toPhysical() {
      return new PhysicalSize(this.width, this.height);
    }
  }

  class LogicalPosition {
    constructor(x, y) {
      this.type = "Logical";
      this.x = checkedNumber(x, "an x");
      this.y = checkedNumber(y, "a y");
    }

    toLogical() {
      return new LogicalPosition(this.x, this.y);
    }

    toPhysical(scaleFactor) {
      const scale = checkedScale(scaleFactor);
      return new PhysicalPosition(this.x * scale, this.y * scale);
    }
  }

  class PhysicalPosition {
    constructor(x, y) {
      this.type = "Physical";
      this.x = Math.round(checkedNumber(x, "an x"));
      this.y = Math.round(checkedNumber(y, "a y"));
    }

    toLogical(scaleFactor) {
      const scale = checkedScale(scaleFactor);
      return new LogicalPosition(this.x / scale, this.y / scale);
    }

    toPhysical() {
      return new PhysicalPosition(this.x, this.y);
    }
  }

  return Object.freeze({
    LogicalSize: LogicalSize,
    PhysicalSize: PhysicalSize,
    LogicalPosition: LogicalPosition,
    PhysicalPosition: PhysicalPosition
  });
});
