// A phone opens its on-screen keyboard only for a focused text element, and only when focused
// from the tap itself. A tap on the game's name field focuses a hidden input; what is typed
// there goes to the game as text and key presses, and never also as the page's key events.
(function () {
  if (typeof document === 'undefined') return;
  var input = document.getElementById('keyboard');
  var canvas = document.getElementById('canvas');
  if (!input || !canvas) return;
  // One character stays in the input, so that a backspace always has something to delete.
  var SENTINEL = '\u00a0';
  function reset() { input.value = SENTINEL; input.setSelectionRange(1, 1); }

  function fieldAt(x, y) {
    if (!Module['calledRun'] || !Module['_dropline_ui']) return false;
    var ui = JSON.parse(UTF8ToString(Module['_dropline_ui']()));
    var r = ui.field && ui.field.rect;
    return !!r && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  }

  canvas.addEventListener('touchend', function (e) {
    var t = e.changedTouches[0];
    if (!t) return;
    var box = canvas.getBoundingClientRect();
    if (fieldAt(t.clientX - box.left, t.clientY - box.top)) {
      reset();
      input.focus({preventScroll: true});
    } else if (document.activeElement === input) {
      input.blur();
    }
  });

  function type(text) {
    var bytes = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(bytes);
    stringToUTF8(text, ptr, bytes);
    Module['_dropline_type_text'](ptr);
    _free(ptr);
  }
  var KEY_BACKSPACE = 1, KEY_RETURN = 2;

  ['keydown', 'keypress', 'keyup'].forEach(function (type_) {
    input.addEventListener(type_, function (e) {
      e.stopPropagation();
      if (type_ === 'keydown' && e.key === 'Enter') {
        e.preventDefault();
        Module['_dropline_press_key'](KEY_RETURN);
        input.blur();
      }
    });
  });
  input.addEventListener('input', function () {
    var value = input.value;
    if (value === '') Module['_dropline_press_key'](KEY_BACKSPACE);
    else if (value.charAt(0) === SENTINEL && value.length > 1) type(value.slice(1));
    else if (value.charAt(0) !== SENTINEL) type(value);
    reset();
  });
})();
