// The toolkit in the page: the GLUT calls the program makes, for a page that shows each window as a
// canvas of its own under a caption with its title. It takes the place of Emscripten's own GLUT for
// these calls (linked after it with --js-library, so its definitions are the ones used):
// - every window keeps what was drawn into it until it is drawn over, as a single-buffered window does
//   on X11: the drawing buffer is kept between frames;
// - the passive-motion routine is given the position the pointer has moved to;
// - each glutCreateWindow after the first opens one more window: a canvas of its own, whose GL state
//   (web/menu_gl.js) starts from GL's defaults as a new window's does;
// - a page that is shown again after it was hidden (another tab, a minimised browser) repaints every
//   window through its display routine, as the X server asks a window that was covered to; so does a
//   window whose GL context the browser took away and gave back;
// - exit() ends the program: the page stops sending it events and says that it ended, with its status.
var LibraryMenuGlut = {
  $MenuGlut__deps: ['$MenuGl', '$dynCall'],
  $MenuGlut: {
    windows: [],          // by id - 1: {id, canvas, gl, display, mouse, passive}
    current: null,        // the window the GL calls go to
    size: [300, 300],     // glutInitWindowSize
    ended: false,         // exit() has run: no routine is called again
    pending: [],          // windows waiting for their repaint
    frameAsked: false,

    makeCurrent: function(win) {
      MenuGlut.current = win;
      MenuGl.current = win.gl;
    },

    // Calls one of a window's routines with that window current. exit() inside it ends the program.
    call: function(win, routine, args) {
      if (MenuGlut.ended || !routine) return;
      MenuGlut.makeCurrent(win);
      try {
        dynCall(['v', '', 'vii', '', 'viiii'][args.length], routine, args);
      } catch (e) {
        if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
      }
      // what it drew, in this window or in one it opened, is shown in the browser's next frame
      MenuGlut.windows.forEach(function(w) { MenuGl.submit(w.gl); });
    },

    // Repaints are made before the next frame, each window once however often it was asked for.
    repaint: function(win) {
      if (MenuGlut.pending.indexOf(win) < 0) MenuGlut.pending.push(win);
      if (MenuGlut.frameAsked) return;
      MenuGlut.frameAsked = true;
      requestAnimationFrame(function() {
        MenuGlut.frameAsked = false;
        var due = MenuGlut.pending;
        MenuGlut.pending = [];
        due.forEach(function(w) { MenuGlut.call(w, w.display, []); });
      });
    },

    // Where the pointer is over a canvas, in its pixels: origin top-left of its content, y down. Each
    // pixel is shown as a whole number of device pixels (MenuGl.blocks), any left over at the right
    // and bottom being border.
    position: function(canvas, event) {
      var r = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
      var each = MenuGl.blocks(canvas) / ratio;  // CSS pixels a pixel
      return [Math.floor((event.clientX - r.left - canvas.clientLeft) / each),
              Math.floor((event.clientY - r.top - canvas.clientTop) / each)];
    },

    // The page's own place for a window: a figure with the canvas and its title.
    figure: function(title, canvas) {
      var fig = canvas.closest ? canvas.closest('figure') : null;
      if (!fig) {
        fig = document.createElement('figure');
        fig.className = 'window';
        fig.appendChild(document.createElement('figcaption'));
        fig.appendChild(canvas);
        (document.getElementById('windows') || document.body).appendChild(fig);
      }
      var caption = fig.querySelector('figcaption');
      if (caption) caption.textContent = title;
      canvas.title = title;
      return fig;
    },

    // Pointer Events, for a mouse, a finger and a pen alike. A mouse moving with no button held is
    // motion (the program has no routine for a drag); a finger or a pen moving over the canvas is
    // motion too, and where one lands the program is given a motion there, then the press, as a
    // mouse brings both. touch-action: none (index.html) keeps the page from scrolling or zooming.
    listen: function(win) {
      var canvas = win.canvas;
      var held = 0;      // buttons pressed in this window and not yet released
      var at = null;     // where the last motion was given, in the window's pixels
      var motion = function(p) {
        if (at && at[0] === p[0] && at[1] === p[1]) return;
        at = p;
        MenuGlut.call(win, win.passive, p);
      };
      canvas.addEventListener('pointermove', function(event) {
        if (event.pointerType === 'mouse' && (event.buttons !== 0 || held !== 0)) return;
        motion(MenuGlut.position(canvas, event));
      });
      canvas.addEventListener('pointerleave', function() { at = null; });
      canvas.addEventListener('pointerdown', function(event) {
        event.preventDefault();
        var p = MenuGlut.position(canvas, event);
        if (event.pointerType !== 'mouse') motion(p);
        held |= 1 << event.button;
        MenuGlut.call(win, win.mouse, [event.button, 0 /* GLUT_DOWN */].concat(p));
      });
      // the release goes to the window the button was pressed in, wherever the pointer is by then
      var release = function(event) {
        if ((held & (1 << event.button)) === 0) return;
        held &= ~(1 << event.button);
        MenuGlut.call(win, win.mouse, [event.button, 1 /* GLUT_UP */].concat(MenuGlut.position(canvas, event)));
      };
      window.addEventListener('pointerup', release);
      window.addEventListener('pointercancel', release);
      canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
    },

    end: function() {
      MenuGlut.ended = true;
      MenuGlut.pending = [];
    }
  },

  glutInit__deps: ['$MenuGlut'],
  glutInit: function(argcp, argv) {
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'visible') MenuGlut.windows.forEach(MenuGlut.repaint);
    });
  },

  // exit() has begun (platform_web.cpp registers this with atexit): then the page is told, through
  // Module.onExit.
  menu_glut_end__deps: ['$MenuGlut'],
  menu_glut_end: function() { MenuGlut.end(); },

  glutInitWindowSize__deps: ['$MenuGlut'],
  glutInitWindowSize: function(width, height) { MenuGlut.size = [width, height]; },

  // The page lays its windows out itself.
  glutInitWindowPosition: function(x, y) {},

  // Every window is RGB, without depth or stencil; the drawing buffer is kept (the window is single
  // buffered), and a canvas that can show no alpha shows the window as an X server does.
  glutInitDisplayMode: function(mode) {},

  glutCreateWindow__deps: ['$MenuGlut', '$MenuGl'],
  glutCreateWindow: function(title) {
    var name = UTF8ToString(title);
    var win = {id: MenuGlut.windows.length + 1, display: 0, mouse: 0, passive: 0};
    win.canvas = win.id === 1 ? Module['canvas'] : document.createElement('canvas');
    win.canvas.width = MenuGlut.size[0];
    win.canvas.height = MenuGlut.size[1];
    MenuGlut.figure(name, win.canvas);
    // its GL context given back after the browser took it away: drawn anew, as an uncovered window is
    win.gl = MenuGl.create(win.canvas, function() { MenuGlut.repaint(win); });
    if (!win.gl) {  // said plainly, as the program's own words, and the program goes no further
      MenuGlut.end();
      if (Module['onAbort']) Module['onAbort']('this browser gives the page no WebGL, which the program draws with.');
      throw 'unwind';
    }
    MenuGlut.windows.push(win);
    MenuGlut.listen(win);
    MenuGlut.makeCurrent(win);  // the new window is the current one, as the toolkit makes it
    if (win.id > 1) MenuGlut.repaint(win);  // it is on the page: drawn before the next frame
    return win.id;
  },

  glutDisplayFunc__deps: ['$MenuGlut'],
  glutDisplayFunc: function(func) { if (MenuGlut.current) MenuGlut.current.display = func; },

  glutMouseFunc__deps: ['$MenuGlut'],
  glutMouseFunc: function(func) { if (MenuGlut.current) MenuGlut.current.mouse = func; },

  glutPassiveMotionFunc__deps: ['$MenuGlut'],
  glutPassiveMotionFunc: function(func) { if (MenuGlut.current) MenuGlut.current.passive = func; },

  glutMainLoop__deps: ['$MenuGlut'],
  glutMainLoop: function() {
    MenuGlut.windows.forEach(MenuGlut.repaint);  // every window is shown, and so drawn
    throw 'unwind';  // main returns to the page, which goes on answering events
  },

};

autoAddDeps(LibraryMenuGlut, '$MenuGlut');
mergeInto(LibraryManager.library, LibraryMenuGlut);
