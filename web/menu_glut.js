// The toolkit in the page: the GLUT calls the program makes, for a page that shows each window as a
// canvas of its own under a caption with its title. It takes the place of Emscripten's own GLUT for
// these calls (linked after it with --js-library, so its definitions are the ones used):
// - every window keeps what was drawn into it until it is drawn over, as a single-buffered window does
//   on X11: the drawing buffer is kept between frames;
// - the passive-motion routine is given the position the pointer has moved to;
// - each glutCreateWindow after the first opens one more window: a canvas of its own, drawn through an
//   offscreen framebuffer of the one GL context with the GL state of its own window (its clear colour,
//   matrices, current colour and viewport), so that it starts from GL's defaults as a new window does;
// - a page that is shown again after it was hidden (another tab, a minimised browser) repaints every
//   window through its display routine, as the X server asks a window that was covered to;
// - exit() ends the program: the page stops sending it events and says that it ended, with its status.
var LibraryMenuGlut = {
  $MenuGlut__deps: ['$Browser', '$GL', '$GLImmediate'],
  $MenuGlut: {
    windows: [],          // by id - 1: {id, canvas, fbo, texture, state, display, mouse, passive}
    current: null,        // the window whose GL state is loaded and whose framebuffer is bound
    size: [300, 300],     // glutInitWindowSize
    ended: false,         // exit() has run: no routine is called again
    pending: [],          // windows waiting for their repaint
    frameAsked: false,

    // The state GL keeps for each window's own context; loaded into the one context when it is made
    // current. A new window starts from GL's defaults.
    defaults: function(width, height) {
      var identity = GLImmediate.matrixLib.mat4.create();
      GLImmediate.matrixLib.mat4.identity(identity);
      return {
        clearColor: [0, 0, 0, 0],
        viewport: [0, 0, width, height],
        matrices: [identity, GLImmediate.matrixLib.mat4.create(identity)],
        matrixMode: 0,
        color: [1, 1, 1, 1]
      };
    },
    save: function(win) {
      var s = win.state;
      s.clearColor = Array.from(GLctx.getParameter(GLctx.COLOR_CLEAR_VALUE));
      s.viewport = Array.from(GLctx.getParameter(GLctx.VIEWPORT));
      s.matrices = [GLImmediate.matrixLib.mat4.create(GLImmediate.matrix[0]),
                    GLImmediate.matrixLib.mat4.create(GLImmediate.matrix[1])];
      s.matrixMode = GLImmediate.currentMatrix;
      s.color = Array.from(GLImmediate.clientColor);
    },
    load: function(win) {
      var s = win.state;
      GLctx.bindFramebuffer(GLctx.FRAMEBUFFER, win.fbo);
      GLctx.clearColor(s.clearColor[0], s.clearColor[1], s.clearColor[2], s.clearColor[3]);
      GLctx.viewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
      for (var m = 0; m < 2; m++) {
        GLImmediate.matrixLib.mat4.set(s.matrices[m], GLImmediate.matrix[m]);
        GLImmediate.matrixVersion[m] = (GLImmediate.matrixVersion[m] + 1) | 0;
      }
      GLImmediate.currentMatrix = s.matrixMode;
      GLImmediate.clientColor.set(s.color);
    },
    makeCurrent: function(win) {
      if (MenuGlut.current === win) return;
      if (MenuGlut.current) MenuGlut.save(MenuGlut.current);
      MenuGlut.load(win);
      MenuGlut.current = win;
    },

    // An offscreen window shows what its framebuffer holds once a routine has drawn into it.
    present: function(win) {
      if (!win.fbo) return;
      var w = win.canvas.width, h = win.canvas.height;
      var pixels = new Uint8Array(w * h * 4);
      GLctx.readPixels(0, 0, w, h, GLctx.RGBA, GLctx.UNSIGNED_BYTE, pixels);
      var image = win.context2d.createImageData(w, h);
      for (var row = 0; row < h; row++) {  // GL's rows go upwards, the canvas's downwards
        image.data.set(pixels.subarray((h - 1 - row) * w * 4, (h - row) * w * 4), row * w * 4);
      }
      for (var i = 3; i < image.data.length; i += 4) image.data[i] = 255;  // an RGB window: opaque
      win.context2d.putImageData(image, 0, 0);
    },

    // Calls one of a window's routines with that window current. exit() inside it ends the program.
    call: function(win, routine, args) {
      if (MenuGlut.ended || !routine) return;
      MenuGlut.makeCurrent(win);
      try {
        getWasmTableEntry(routine).apply(null, args);
      } catch (e) {
        if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
      }
      if (!MenuGlut.ended) MenuGlut.present(win);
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

    // Where the pointer is over a canvas, in its pixels: origin top-left of its content, y down.
    position: function(canvas, event) {
      var r = canvas.getBoundingClientRect();
      var scale = canvas.clientWidth > 0 ? canvas.width / canvas.clientWidth : 1;
      return [Math.floor((event.clientX - r.left - canvas.clientLeft) * scale),
              Math.floor((event.clientY - r.top - canvas.clientTop) * scale)];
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

  glutInit__deps: ['$MenuGlut', '$GLImmediate'],
  glutInit: function(argcp, argv) {
    // GL_POLYGON, which the emulation of immediate mode cannot draw, is drawn as the triangle fan of
    // its vertices: a convex polygon, as every one the program fills is, and how Mesa fills it too.
    var flush = GLImmediate.flush;
    GLImmediate.flush = function() {
      if (GLImmediate.mode === 9 /* GL_POLYGON */) GLImmediate.mode = 6 /* GL_TRIANGLE_FAN */;
      return flush.apply(GLImmediate, arguments);
    };
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'visible') MenuGlut.windows.forEach(MenuGlut.repaint);
    });
    __ATEXIT__.push(MenuGlut.end);  // then the page is told, through Module.onExit
  },

  glutInitWindowSize__deps: ['$MenuGlut'],
  glutInitWindowSize: function(width, height) { MenuGlut.size = [width, height]; },

  // The page lays its windows out itself.
  glutInitWindowPosition: function(x, y) {},

  // Every window is RGB, without depth or stencil; the drawing buffer is kept (the window is single
  // buffered), and a canvas that can show no alpha shows the window as an X server does.
  glutInitDisplayMode: function(mode) {},

  glutCreateWindow__deps: ['$MenuGlut'],
  glutCreateWindow: function(title) {
    var name = UTF8ToString(title);
    var width = MenuGlut.size[0], height = MenuGlut.size[1];
    var win = {id: MenuGlut.windows.length + 1, fbo: null, display: 0, mouse: 0, passive: 0};
    if (win.id === 1) {
      win.canvas = Module['canvas'];
      win.canvas.width = width;
      win.canvas.height = height;
      MenuGlut.figure(name, win.canvas);
      Module.ctx = Browser.createContext(win.canvas, true, true, {
        antialias: false, alpha: false, depth: false, stencil: false, preserveDrawingBuffer: true
      });
      if (!Module.ctx) abort('this browser gives the page no WebGL, which the program draws with');
    } else {
      win.canvas = document.createElement('canvas');
      win.canvas.width = width;
      win.canvas.height = height;
      MenuGlut.figure(name, win.canvas);
      win.context2d = win.canvas.getContext('2d');
      win.texture = GLctx.createTexture();
      GLctx.bindTexture(GLctx.TEXTURE_2D, win.texture);
      GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, width, height, 0, GLctx.RGBA, GLctx.UNSIGNED_BYTE, null);
      GLctx.bindTexture(GLctx.TEXTURE_2D, null);
      win.fbo = GLctx.createFramebuffer();
      GLctx.bindFramebuffer(GLctx.FRAMEBUFFER, win.fbo);
      GLctx.framebufferTexture2D(GLctx.FRAMEBUFFER, GLctx.COLOR_ATTACHMENT0, GLctx.TEXTURE_2D, win.texture, 0);
      GLctx.bindFramebuffer(GLctx.FRAMEBUFFER, MenuGlut.current ? MenuGlut.current.fbo : null);
    }
    win.state = MenuGlut.defaults(width, height);
    MenuGlut.windows.push(win);
    MenuGlut.listen(win);
    if (win.id === 1) {
      MenuGlut.current = win;  // its context's state is GL's defaults already
    } else {
      MenuGlut.makeCurrent(win);  // the new window is the current one, as the toolkit makes it
      MenuGlut.repaint(win);      // it is on the page: drawn before the next frame
    }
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

  // What a bitmap label is drawn in: the colour current now, for glRasterPos; see platform_web.cpp.
  menu_web_current_color__deps: ['$GLImmediate'],
  menu_web_current_color: function(rgba) {
    for (var i = 0; i < 4; i++) HEAPF32[(rgba >> 2) + i] = GLImmediate.clientColor[i];
  },
};

autoAddDeps(LibraryMenuGlut, '$MenuGlut');
mergeInto(LibraryManager.library, LibraryMenuGlut);
