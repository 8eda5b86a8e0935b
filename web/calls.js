// "Show the calls": a panel beside the main window that lists, for the last event that drew, the
// routine that took it, the branch of it that ran, and every GL call it made, in order, grouped at
// each flush; choosing a call shows the window as it stood just after it: the window as the event
// found it, and the event's calls up to that one replayed into a copy of the window through the page's
// own GL (menu_gl.js). The branch is named by the call test's own table, compiled into the page
// (branch.cpp), asked just before the routine runs, with the program's flags as they are then.
// Off (as the page starts, unless its address asks for the calls: "?calls"), nothing is recorded and
// nothing is asked: the GL layer's `heard` stays null.
var LibraryMenuCalls = {
  $MenuCalls__deps: ['$MenuGl', '$MenuGlut', 'glClearColor', 'glClear', 'glColor3f', 'glBegin', 'glVertex2i',
                     'glEnd', 'glFlush', 'glMatrixMode', 'glLoadIdentity', 'gluOrtho2D', 'glViewport',
                     'glRasterPos2i', 'menu_gl_bitmap'],
  $MenuCalls__postset: 'MenuCalls.start();',
  $MenuCalls: {
    on: false,
    event: null,  // the routine running while on: {win, routine, branch, args, before, state, calls, number}
    last: null,   // the last event that made a call
    count: 0,     // the events that made a call since the calls were shown
    copy: null,   // the copy of the window the calls are replayed into: its GL state, its canvas off the
                  // page (the page's canvases are its windows), shown in the panel as a picture
    panel: null,
    shown: -1,    // the call chosen

    names: {0x1: 'GL_LINES', 0x9: 'GL_POLYGON', 0x1700: 'GL_MODELVIEW', 0x1701: 'GL_PROJECTION',
            0x4000: 'GL_COLOR_BUFFER_BIT', 0x0BA2: 'GL_VIEWPORT'},

    // A call as GL's reference writes it; a float with the digits a float has.
    text: function(call) {
      var a = call.args, n = function(v) { return String(+Math.fround(v).toPrecision(6)); };
      var e = function(v) { return MenuCalls.names[v] || String(v); };
      switch (call.name) {
        case 'glColor3f': return 'glColor3f(' + a.map(n).join(', ') + ')';
        case 'glClearColor': return 'glClearColor(' + a.map(n).join(', ') + ')';
        case 'gluOrtho2D': return 'gluOrtho2D(' + a.map(n).join(', ') + ')';
        case 'glBegin': case 'glMatrixMode': case 'glClear': return call.name + '(' + e(a[0]) + ')';
        case 'glGetIntegerv': return 'glGetIntegerv(' + e(a[0]) + ')';
        // a glyph of glutBitmapCharacter, by how far it moves the raster position: the page's glyph
        // tables keep each glyph's lit box alone, where the toolkit's bitmaps have the font's height
        case 'menu_gl_bitmap': return 'glBitmap(xmove = ' + n(a[5]) + ')';
        default: return call.name + '(' + a.join(', ') + ')';
      }
    },

    routineText: function(e) {
      var w = e.win.id === 1 ? '' : ' in window ' + e.win.id;
      if (e.routine === 'mouse_func') {
        var a = e.args;
        return 'mouse_func(' + ['GLUT_LEFT_BUTTON', 'GLUT_MIDDLE_BUTTON', 'GLUT_RIGHT_BUTTON'][a[0]] + ', ' +
               (a[1] === 0 ? 'GLUT_DOWN' : 'GLUT_UP') + ', ' + a[2] + ', ' + a[3] + ')' + w;
      }
      if (e.routine === 'hover') return 'hover(' + e.args.join(', ') + ')' + w;
      return 'display()' + w;
    },

    // the GL state a window's calls start from, copied as the event finds it
    stateOf: function(s) {
      return {clearColor: s.clearColor.slice(), viewport: s.viewport.slice(),
              matrices: [new Float32Array(s.matrices[0]), new Float32Array(s.matrices[1])],
              matrixMode: s.matrixMode, color: s.color.slice(),
              raster: {valid: s.raster.valid, x: s.raster.x, y: s.raster.y, color: s.raster.color.slice()}};
    },

    // The branch the pointer routine is about to take, as the call test's table names it; '' for display.
    branchOf: function(win, routine, args) {
      var press = routine === win.mouse;
      if (!press && routine !== win.passive) return '';
      MenuGlut.makeCurrent(win);  // the viewport the pointer is mapped through is the window's
      var a = press ? args : [0, 0].concat(args);
      return UTF8ToString(_menu_branch(press ? 1 : 0, a[1], a[2], a[3]));
    },

    // On from the load where the page's address asks for the calls (index.html?calls), so that the
    // first frame's are listed too.
    asked: function() {
      try {
        return new URLSearchParams(window.location.search).has('calls');
      } catch (e) {
        return false;
      }
    },

    show: function(on) {
      MenuCalls.on = on;
      MenuGl.heard = on ? MenuCalls.heard : null;
      if (!on) MenuCalls.last = null, MenuCalls.count = 0;
    },

    start: function() {
      var call = MenuGlut.call;
      MenuGlut.call = function(win, routine, args) {
        if (!MenuCalls.on || MenuGlut.ended || !routine) return call(win, routine, args);
        var branch = MenuCalls.branchOf(win, routine, args);
        var before = document.createElement('canvas');
        before.width = win.canvas.width;
        before.height = win.canvas.height;
        before.getContext('2d').drawImage(win.canvas, 0, 0);
        MenuCalls.event = {
          win: win, args: args.slice(), before: before, state: MenuCalls.stateOf(win.gl), calls: [], branch: branch,
          routine: routine === win.mouse ? 'mouse_func' : routine === win.passive ? 'hover' : 'display'
        };
        try {
          call(win, routine, args);
        } finally {
          var e = MenuCalls.event;
          MenuCalls.event = null;
          if (e.calls.length > 0) {
            e.number = ++MenuCalls.count;
            MenuCalls.last = e;
            MenuCalls.list();
            // each event's calls, one a line, for whoever reads them (the page's test)
            document.dispatchEvent(new CustomEvent('menucalls', {detail: MenuCalls.detail(e)}));
          }
        }
      };
      MenuCalls.show(MenuCalls.asked());
      if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', MenuCalls.build);
      else MenuCalls.build();
    },

    // An event as text: its number since the calls were shown, the routine, the branch, the calls.
    detail: function(e) {
      return {number: e.number, routine: MenuCalls.routineText(e), branch: e.branch, calls: e.calls.map(MenuCalls.text)};
    },

    heard: function(name, args) {
      var e = MenuCalls.event;
      if (e && MenuGl.current === e.win.gl) e.calls.push({name: name, args: args});
    },

    build: function() {
      var main = Module['canvas'], fig = main && main.closest ? main.closest('figure') : null;
      if (!fig) return;
      var style = document.createElement('style');
      style.textContent =
        '#calls { font-size: 13px; max-width: 520px; }\n' +
        '#calls[data-on="false"] .shown { display: none; }\n' +
        '#calls h2 { font-size: 14px; margin: 8px 0 4px; }\n' +
        '#calls ol.calls { max-height: 420px; overflow: auto; margin: 0; padding: 0 0 0 3em; font: 12px monospace; }\n' +
        '#calls ol.calls > li.flush { border-bottom: 1px solid #999; margin-bottom: 4px; padding-bottom: 4px; }\n' +
        '#calls button.call { font: inherit; border: 0; background: none; padding: 0; cursor: pointer; text-align: left; }\n' +
        '#calls button.call[aria-pressed="true"] { background: #cde; }\n' +
        '#calls img { display: block; border: 1px solid #bbb; margin-top: 4px; width: 250px; image-rendering: pixelated; }\n';
      document.head.appendChild(style);
      var panel = document.createElement('aside');
      panel.id = 'calls';
      panel.dataset.on = String(MenuCalls.on);
      panel.innerHTML =
        '<label><input type="checkbox" id="calls-on"> Show the calls</label>' +
        '<div class="shown"><h2 id="calls-routine">No event yet: move over the window or press in it.</h2>' +
        '<p id="calls-branch"></p>' +
        '<ol class="calls" id="calls-list"></ol>' +
        '<h2>The window just after the chosen call</h2><img id="calls-window" alt="the window just after the chosen call"></div>';
      fig.parentNode.insertBefore(panel, fig.nextSibling);
      MenuCalls.panel = panel;
      var box = panel.querySelector('#calls-on');
      box.checked = MenuCalls.on;
      box.addEventListener('change', function() {
        MenuCalls.show(box.checked);
        panel.dataset.on = String(box.checked);
      });
      panel.querySelector('#calls-list').addEventListener('click', function(event) {
        var b = event.target.closest ? event.target.closest('button.call') : null;
        if (b) MenuCalls.choose(+b.dataset.call);
      });
      MenuCalls.list();  // an event recorded before the panel was made: the page asked for the calls
    },

    // The last event's calls, a list item each, a flush ending each group.
    list: function() {
      var e = MenuCalls.last, panel = MenuCalls.panel;
      if (!panel || !e) return;
      panel.querySelector('#calls-routine').textContent = MenuCalls.routineText(e);
      panel.querySelector('#calls-branch').textContent = e.branch ? 'branch "' + e.branch + '"' : '';
      panel.dataset.event = String(e.number);  // which event since the calls were shown
      var list = panel.querySelector('#calls-list');
      list.textContent = '';
      e.calls.forEach(function(c, i) {
        var item = document.createElement('li'), b = document.createElement('button');
        b.className = 'call';
        b.type = 'button';
        b.dataset.call = String(i);
        b.textContent = MenuCalls.text(c);
        item.appendChild(b);
        if (c.name === 'glFlush') item.className = 'flush';
        list.appendChild(item);
      });
      MenuCalls.choose(e.calls.length - 1);
    },

    // The window as the last event found it, with its calls up to `k` replayed.
    choose: function(k) {
      var e = MenuCalls.last, panel = MenuCalls.panel;
      if (!e || !panel) return;
      var copy = MenuCalls.copy;
      if (!copy || copy.canvas.width !== e.before.width || copy.canvas.height !== e.before.height) {
        var canvas = document.createElement('canvas');
        canvas.width = e.before.width;
        canvas.height = e.before.height;
        MenuCalls.copy = MenuGl.create(canvas, function() { MenuCalls.choose(MenuCalls.shown); });
      }
      var s = MenuCalls.copy, d = s.device, gl = d.gl, st = MenuCalls.stateOf(e.state);
      if (d.lost) return;
      s.clearColor = st.clearColor; s.viewport = st.viewport; s.matrices = st.matrices; s.matrixMode = st.matrixMode;
      s.color = st.color; s.raster = st.raster; s.transform = null; s.window = null; s.primitive = -1;
      s.commands = []; s.count = 0;
      gl.bindTexture(gl.TEXTURE_2D, s.texture);
      gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, e.before);
      gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
      var run = {glClearColor: _glClearColor, glClear: _glClear, glColor3f: _glColor3f, glBegin: _glBegin,
                 glVertex2i: _glVertex2i, glEnd: _glEnd, glFlush: _glFlush, glMatrixMode: _glMatrixMode,
                 glLoadIdentity: _glLoadIdentity, gluOrtho2D: _gluOrtho2D, glViewport: _glViewport,
                 glRasterPos2i: _glRasterPos2i, menu_gl_bitmap: _menu_gl_bitmap};
      var current = MenuGl.current, heard = MenuGl.heard;
      MenuGl.current = s;
      MenuGl.heard = null;
      try {
        for (var i = 0; i <= k && i < e.calls.length; i++) {
          var f = run[e.calls[i].name];  // a query (glGetIntegerv) changes nothing
          if (f) f.apply(null, e.calls[i].args);
        }
        if (s.commands.length === 0) MenuGl.show(s);  // the window as found
        else MenuGl.submit(s);
      } finally {
        MenuGl.current = current;
        MenuGl.heard = heard;
      }
      panel.querySelectorAll('button.call').forEach(function(b) {
        b.setAttribute('aria-pressed', String(+b.dataset.call === k));
      });
      var picture = panel.querySelector('#calls-window');
      picture.src = s.canvas.toDataURL('image/png');
      picture.dataset.shown = String(k);
      MenuCalls.shown = k;
    }
  },

  // included in the page by name (web/CMakeLists.txt), as nothing in the program calls it
  menu_calls__deps: ['$MenuCalls'],
  menu_calls: function() {},
};

autoAddDeps(LibraryMenuCalls, '$MenuCalls');
mergeInto(LibraryManager.library, LibraryMenuCalls);
