// Runs before main: the store's folder lives in IndexedDB, read back before the first scene.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = '/store';
  ENV['DROPLINE_PREFS'] = dir + '/prefs.sqlite3';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('dropline-store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('dropline: saved progress could not be read; playing without it:', err);
    removeRunDependency('dropline-store');
  });
});

// Options from the address: ?player=smart&seed=3 runs as `dropline --player smart --seed 3`.
if (typeof location !== 'undefined' && location.search) {
  var droplineArgs = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    droplineArgs.push('--' + key);
    if (value !== '') droplineArgs.push(value);
  });
  Module['arguments'] = droplineArgs;
}
