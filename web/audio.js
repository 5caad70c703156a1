// A browser keeps Web Audio silent until a gesture on the page. SDL resumes its context from
// the first touchstart, mousedown or keydown only, once each; where that first event does not
// count as a gesture, the sound would never start. This tries again on every gesture until
// the sound runs.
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
