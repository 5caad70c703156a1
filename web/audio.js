// A browser keeps Web Audio silent until the player does something on the page. SDL's own
// resume listens for touchstart, which does not count as such a gesture on Chrome for
// Android, and it listens only once. This resumes on the events that do count, and keeps
// listening until the sound runs.
(function () {
  if (typeof document === 'undefined') return;
  var events = ['touchend', 'pointerup', 'mousedown', 'keydown'];
  function context() { return Module['SDL2'] && Module['SDL2'].audioContext; }
  function resume() {
    var ctx = context();
    if (!ctx) return;
    if (ctx.state === 'suspended') {
      ctx.resume().then(function () { if (ctx.state === 'running') stop(); }, function () {});
    } else if (ctx.state === 'running') {
      stop();
    }
  }
  function stop() { events.forEach(function (e) { document.removeEventListener(e, resume, true); }); }
  events.forEach(function (e) { document.addEventListener(e, resume, true); });
})();
