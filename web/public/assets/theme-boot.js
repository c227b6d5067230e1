// Applies the stored colour theme before the first frame, so a dark choice never flashes light on start or reload.
// It is a classic blocking script in <head>: the page's content security policy forbids inline scripts, and a
// module script runs too late. It is copied into the build as it is, with no bundler in between, so it uses nothing
// the desktop window's engine (Chromium 102) lacks.
//
// It repeats what src/shared/theme/theme.ts does at start-up: the choice stored under "tarvel.theme"; anything
// other than "светлая" or "тёмная" follows the system; dark puts the class "dark" and the dark colour scheme on
// <html>. theme.test.ts runs this file and the module against one table of cases, so they cannot drift apart.
/* global window, document -- a classic script in the browser, outside the bundler's module world */
(function () {
  'use strict';
  var choice = null;
  try {
    choice = window.localStorage.getItem('tarvel.theme');
  } catch {
    // Storage that cannot be read counts as nothing stored.
  }
  var dark = choice === 'тёмная';
  if (choice !== 'тёмная' && choice !== 'светлая') {
    dark =
      typeof window.matchMedia === 'function' && window.matchMedia('(prefers-color-scheme: dark)').matches;
  }
  var root = document.documentElement;
  if (dark) {
    root.classList.add('dark');
  } else {
    root.classList.remove('dark');
  }
  root.style.colorScheme = dark ? 'dark' : 'light';
})();
