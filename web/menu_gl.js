// The page's OpenGL: exactly the OpenGL 1.x calls the program makes, in immediate mode, over WebGL 1.
// Emscripten's emulation of OpenGL 1.x (LEGACY_GL_EMULATION) was measured against this and left out:
// it drops a colour that changes between glBegin and glEnd, so print_edit's one batch of lines never
// drew its gray line (the File column's right border stayed black off an open File menu); its
// GL_POLYGON could only be had by wrapping its internals; and the state it keeps in WebGL had to be
// asked back, each getParameter a wait for the GPU process: about 20 of them per motion between FILE
// and EDIT, which took a motion to 1.75 times the floor page's latency and 1.85 times its CPU
// (script/bench --web; through this layer 1.05 and 1.08, with no such call). Here:
// - every window is a canvas whose drawing is kept between frames (the window is single buffered),
//   with a state of its own that starts from GL's defaults: clear colour, viewport, the two matrices,
//   the current colour, the raster position; the first window draws in its canvas's own WebGL
//   context, every other one in a framebuffer of a context they share (see create);
// - all of that state is kept here, so that nothing asks WebGL for anything (glGetIntegerv answers
//   GL_VIEWPORT from it);
// - a window's calls are recorded, and the record is drawn when the routine that made it returns to
//   the browser, whose next frame shows it: one upload of every vertex, then the clears and draws in
//   the order the program made them, consecutive primitives of one kind in one draw. glFlush has
//   nothing to add: no frame is shown while a routine runs;
// - GL_POLYGON is drawn as the triangle fan of its vertices, as Mesa fills a convex polygon, and
//   every vertex takes the colour current at its glVertex, as in GL;
// - a bitmap glyph (glutBitmapCharacter, platform_web.cpp) is the rectangles of its runs of lit
//   pixels, in the colour current at glRasterPos, drawn in window coordinates with the rest;
// - when the browser takes a context away (webglcontextlost) and gives it back (webglcontextrestored),
//   its programs, buffers and framebuffers are made anew; the toolkit then repaints every window
//   that drew in it.
var LibraryMenuGl = {
  $MenuGl: {
    current: null,  // the state of the window the calls go to (the toolkit makes it current)
    first: null,    // the first window's context
    shared: null,   // the context every other window draws in
    heard: null,    // told of every call, with its arguments, while the page shows the calls (calls.js)

    vertexShader: 'attribute vec2 position;\n' +
                  'attribute vec4 color;\n' +
                  'uniform mat4 transform;\n' +
                  'varying vec4 shade;\n' +
                  'void main() { shade = color; gl_Position = transform * vec4(position, 0.0, 1.0); }\n',
    fragmentShader: '#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n' +
                    'varying vec4 shade;\n' +
                    'void main() { gl_FragColor = shade; }\n',
    floats: 6,  // a vertex: x, y, then red, green, blue, alpha
    clipTransform: null,  // for vertices given in clip coordinates: the identity

    identity: function() {
      var m = new Float32Array(16);
      m[0] = m[5] = m[10] = m[15] = 1;
      return m;
    },
    // a * b, each product and sum rounded to a float as GL's own float arithmetic rounds it
    multiply: function(a, b) {
      var out = new Float32Array(16), f = Math.fround;
      for (var col = 0; col < 4; col++) {
        for (var row = 0; row < 4; row++) {
          var sum = 0;
          for (var k = 0; k < 4; k++) sum = f(sum + f(a[k * 4 + row] * b[col * 4 + k]));
          out[col * 4 + row] = sum;
        }
      }
      return out;
    },

    // A WebGL context of the layer's on a canvas: its programs and its buffer, made again when the
    // browser gives back the context it took away, after which `restored` is called.
    device: function(canvas, restored) {
      var gl = canvas.getContext('webgl', {
        antialias: false, alpha: false, depth: false, stencil: false, premultipliedAlpha: false,
        preserveDrawingBuffer: true
      });
      if (!gl) return null;
      var d = {gl: gl, canvas: canvas, lost: false, windows: []};
      MenuGl.prepare(d);
      canvas.addEventListener('webglcontextlost', function(event) {
        event.preventDefault();  // the browser may give it back
        d.lost = true;
      });
      canvas.addEventListener('webglcontextrestored', function() {
        d.lost = false;
        MenuGl.prepare(d);
        d.windows.forEach(function(s) {
          MenuGl.target(s);
          s.commands = [];
          s.count = 0;
          if (s.restored) s.restored();
        });
      });
      return d;
    },

    prepare: function(d) {
      var gl = d.gl;
      var link = function(vertex, fragment, attributes) {
        var program = gl.createProgram();
        [[gl.VERTEX_SHADER, vertex], [gl.FRAGMENT_SHADER, fragment]].forEach(function(stage) {
          var shader = gl.createShader(stage[0]);
          gl.shaderSource(shader, stage[1]);
          gl.compileShader(shader);
          gl.attachShader(program, shader);
        });
        attributes.forEach(function(name, i) { gl.bindAttribLocation(program, i, name); });
        gl.linkProgram(program);
        return program;
      };
      d.program = link(MenuGl.vertexShader, MenuGl.fragmentShader, ['position', 'color']);
      d.transformAt = undefined;  // asked for at the first draw: asking waits for the link to finish
      d.buffer = gl.createBuffer();
      d.capacity = 0;  // of the buffer, in floats
      d.uploaded = null;  // the transform the program has
      d.copy = null;
      gl.useProgram(d.program);
      gl.bindBuffer(gl.ARRAY_BUFFER, d.buffer);
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
      d.bound = undefined;  // the framebuffer bound: none yet
      d.viewport = null;    // the viewport set in the context
    },

    // A window's GL, in the state GL gives a new context. The first window draws into its canvas's
    // own context. Every other window draws into a framebuffer of its own in one context that all of
    // them share, whose canvas the page never shows, and is shown by copying that framebuffer into
    // its canvas: a browser keeps only so many WebGL contexts (Chromium 16, losing the oldest when
    // one more is made), and a window per context would lose the first window's at the sixteenth
    // OPEN.
    create: function(canvas, restored) {
      var d;
      if (!MenuGl.first) {
        d = MenuGl.first = MenuGl.device(canvas);
      } else {
        if (!MenuGl.shared) MenuGl.shared = MenuGl.device(document.createElement('canvas'));
        d = MenuGl.shared;
        canvas.getContext('2d', {alpha: false});
      }
      if (!d) return null;
      if (!MenuGl.clipTransform) MenuGl.clipTransform = MenuGl.identity();
      var s = {
        device: d, canvas: canvas, restored: restored, fbo: null, texture: null,
        clearColor: [0, 0, 0, 0],
        viewport: [0, 0, canvas.width, canvas.height],
        matrices: [MenuGl.identity(), MenuGl.identity()],  // GL_MODELVIEW, GL_PROJECTION
        matrixMode: 0,
        color: [1, 1, 1, 1],
        raster: {valid: true, x: 0, y: 0, color: [1, 1, 1, 1]},
        transform: null,   // projection * modelview, made again when either changes
        window: null,      // window coordinates to clip coordinates, for the glyphs
        primitive: -1,     // inside glBegin: its mode, else -1
        begun: 0,          // the vertex that began it
        vertices: new Float32Array(6 * 4096), count: 0,
        commands: []       // {clear: [r, g, b, a]} or {mode, first, count, transform}
      };
      d.windows.push(s);
      MenuGl.target(s);
      if (d === MenuGl.first) MenuGl.watch(s);
      return s;
    },

    // A window that is not its canvas's context's own: the texture its framebuffer draws into, as
    // a new window starts, black.
    target: function(s) {
      var d = s.device, gl = d.gl;
      if (d === MenuGl.first || d.lost) return;
      s.texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, s.texture);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, s.canvas.width, s.canvas.height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      s.fbo = gl.createFramebuffer();
      gl.bindFramebuffer(gl.FRAMEBUFFER, s.fbo);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, s.texture, 0);
      d.bound = s.fbo;
    },

    vertex: function(s, x, y, c) {
      if (s.count * 6 + 6 > s.vertices.length) {
        var more = new Float32Array(s.vertices.length * 2);
        more.set(s.vertices);
        s.vertices = more;
      }
      var v = s.vertices, i = s.count * 6;
      v[i] = x; v[i + 1] = y; v[i + 2] = c[0]; v[i + 3] = c[1]; v[i + 4] = c[2]; v[i + 5] = c[3];
      s.count++;
    },

    // Adds primitives of one mode to the record: to the last draw when it is of that mode and
    // transform, else as a draw of its own.
    record: function(s, mode, first, count, transform) {
      var last = s.commands[s.commands.length - 1];
      if (last && last.mode === mode && last.transform === transform && last.first + last.count === first) {
        last.count += count;
      } else {
        s.commands.push({mode: mode, first: first, count: count, transform: transform});
      }
    },

    transform: function(s) {
      if (!s.transform) s.transform = MenuGl.multiply(s.matrices[1], s.matrices[0]);
      return s.transform;
    },
    windowTransform: function(s) {
      if (!s.window) {
        var m = new Float32Array(16), vp = s.viewport;
        m[0] = 2 / vp[2]; m[5] = 2 / vp[3]; m[10] = 1; m[15] = 1;
        m[12] = -1 - 2 * vp[0] / vp[2]; m[13] = -1 - 2 * vp[1] / vp[3];
        s.window = m;
      }
      return s.window;
    },

    // Draws what a window's routines recorded since it was last drawn.
    submit: function(s) {
      if (s.commands.length === 0) return;
      var d = s.device, gl = d.gl;
      if (!d.lost) {
        if (d.bound !== s.fbo) {
          gl.bindFramebuffer(gl.FRAMEBUFFER, s.fbo);
          d.bound = s.fbo;
        }
        MenuGl.viewport(d, s.viewport);
        var floats = s.count * 6;
        if (floats > d.capacity) {
          d.capacity = Math.max(floats, 6 * 4096);
          gl.bufferData(gl.ARRAY_BUFFER, d.capacity * 4, gl.DYNAMIC_DRAW);
        }
        if (floats > 0) {
          gl.bufferSubData(gl.ARRAY_BUFFER, 0, s.vertices.subarray(0, floats));
          gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 24, 0);
          gl.vertexAttribPointer(1, 4, gl.FLOAT, false, 24, 8);
        }
        for (var i = 0; i < s.commands.length; i++) {
          var c = s.commands[i];
          if (c.clear) {
            gl.clearColor(c.clear[0], c.clear[1], c.clear[2], c.clear[3]);
            gl.clear(gl.COLOR_BUFFER_BIT);
            continue;
          }
          if (c.transform !== d.uploaded) {
            if (d.transformAt === undefined) d.transformAt = gl.getUniformLocation(d.program, 'transform');
            gl.uniformMatrix4fv(d.transformAt, false, c.transform);
            d.uploaded = c.transform;
          }
          gl.drawArrays(c.mode, c.first, c.count);
        }
        if (s.fbo) MenuGl.show(s);
        else MenuGl.present(s);
      }
      s.commands = [];
      s.count = 0;
    },

    // A window drawn in its canvas's own WebGL context and shown scaled is shown through a 2D canvas
    // laid over it with a pixel for each device pixel, into which its drawing buffer is copied after
    // each frame's drawing, each pixel a block of whole device pixels, unsmoothed: a browser may smooth
    // a scaled WebGL canvas whatever its image-rendering (docs/web.md). The WebGL canvas under it keeps
    // the pointer. Whether it is scaled is looked at only when the page is laid out anew.
    present: function(s) {
      var screen = s.screen;
      if (!screen || screen.style.display !== 'block') return;
      s.screen2d.drawImage(s.canvas, 0, 0, s.canvas.width * s.each, s.canvas.height * s.each);
    },
    // The device pixels a side each of a canvas's pixels is shown with: the largest whole number
    // that its content holds (the page gives it whole CSS pixels that are whole device pixels, at
    // least that many), or the fraction of one where even one each does not fit.
    blocks: function(canvas) {
      var box = canvas.getBoundingClientRect();
      var across = (box.width - 2 * canvas.clientLeft) * (window.devicePixelRatio || 1);
      if (!(across > 0)) return 1;
      return across >= canvas.width ? Math.floor(across / canvas.width + 1e-6) : across / canvas.width;
    },
    watch: function(s) {
      var canvas = s.canvas;
      var look = function() {
        if (s.device.lost) return;
        var box = canvas.getBoundingClientRect();
        var width = box.width - 2 * canvas.clientLeft, height = box.height - 2 * canvas.clientTop;
        var scaled = width > 0 && Math.abs(width * (window.devicePixelRatio || 1) - canvas.width) > 0.001;
        if (!scaled) {
          if (s.screen) s.screen.style.display = 'none';
          return;
        }
        if (!s.screen) {
          s.screen = document.createElement('canvas');
          s.screen.className = 'screen';
          s.screen.setAttribute('aria-hidden', 'true');
          canvas.parentNode.insertBefore(s.screen, canvas.nextSibling);
        }
        // as many pixels as the device shows it with, so that the browser shows them one for one
        // and has nothing to scale; each of the window's pixels a block of them, with no smoothing
        var screen = s.screen, style = screen.style, ratio = window.devicePixelRatio || 1;
        var across = Math.round(width * ratio), down = Math.round(height * ratio);
        if (screen.width !== across || screen.height !== down || !s.screen2d) {
          screen.width = across;
          screen.height = down;
          s.screen2d = screen.getContext('2d', {alpha: false});
          s.screen2d.imageSmoothingEnabled = false;
        }
        s.each = MenuGl.blocks(canvas);
        // what the window's pixels leave over at the right and bottom is shown as the border
        s.screen2d.fillStyle = getComputedStyle(canvas).borderRightColor;
        s.screen2d.fillRect(0, 0, across, down);
        style.display = 'block';
        style.left = (canvas.offsetLeft + canvas.clientLeft) + 'px';
        style.top = (canvas.offsetTop + canvas.clientTop) + 'px';
        style.width = width + 'px';
        style.height = height + 'px';
        MenuGl.present(s);
      };
      // the canvas laid out at another size, the window resized, a screen of another ratio
      if (window.ResizeObserver) new ResizeObserver(look).observe(canvas);
      window.addEventListener('resize', look);
      var ratio = function() {
        if (!window.matchMedia) return;
        window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
          .addEventListener('change', function() { look(); ratio(); }, {once: true});
      };
      ratio();
      look();
    },

    viewport: function(d, vp) {
      var v = d.viewport;
      if (v && v[0] === vp[0] && v[1] === vp[1] && v[2] === vp[2] && v[3] === vp[3]) return;
      d.gl.viewport(vp[0], vp[1], vp[2], vp[3]);
      d.viewport = vp.slice();
    },

    // A window drawn through a framebuffer is shown: its texture drawn whole onto the shared
    // context's canvas, one texel a pixel, and that canvas drawn into the window's.
    show: function(s) {
      var d = s.device, gl = d.gl, w = s.canvas.width, h = s.canvas.height;
      if (d.canvas.width !== w || d.canvas.height !== h) {
        d.canvas.width = w;
        d.canvas.height = h;
      }
      if (!d.copy) {
        var program = gl.createProgram();
        [[gl.VERTEX_SHADER, 'attribute vec2 position;\nvarying vec2 at;\n' +
          'void main() { at = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n'],
         [gl.FRAGMENT_SHADER, '#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\nuniform sampler2D picture;\nvarying vec2 at;\n' +
          'void main() { gl_FragColor = vec4(texture2D(picture, at).rgb, 1.0); }\n']].forEach(function(stage) {
          var shader = gl.createShader(stage[0]);
          gl.shaderSource(shader, stage[1]);
          gl.compileShader(shader);
          gl.attachShader(program, shader);
        });
        gl.bindAttribLocation(program, 0, 'position');
        gl.linkProgram(program);
        d.copy = {program: program, buffer: gl.createBuffer()};
        gl.bindBuffer(gl.ARRAY_BUFFER, d.copy.buffer);
        gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1]), gl.STATIC_DRAW);
      }
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      d.bound = null;
      MenuGl.viewport(d, [0, 0, w, h]);
      gl.useProgram(d.copy.program);
      gl.bindBuffer(gl.ARRAY_BUFFER, d.copy.buffer);
      gl.disableVertexAttribArray(1);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 8, 0);
      gl.bindTexture(gl.TEXTURE_2D, s.texture);
      gl.drawArrays(gl.TRIANGLES, 0, 6);
      gl.useProgram(d.program);
      gl.bindBuffer(gl.ARRAY_BUFFER, d.buffer);
      gl.enableVertexAttribArray(1);
      d.uploaded = null;
      s.canvas.getContext('2d').drawImage(d.canvas, 0, 0);
    },

    // The raster position as GL places it: the point through the modelview and projection matrices,
    // invalid outside the clip volume, then through the viewport, in float arithmetic; a bitmap takes
    // the colour current at this call.
    rasterPos: function(s, x, y) {
      var f = Math.fround, point = [x, y, 0, 1];
      var through = function(m, p) {
        var out = [0, 0, 0, 0];
        for (var r = 0; r < 4; r++) {
          var sum = 0;
          for (var k = 0; k < 4; k++) sum = f(sum + f(m[k * 4 + r] * p[k]));
          out[r] = sum;
        }
        return out;
      };
      var clip = through(s.matrices[1], through(s.matrices[0], point));
      var valid = clip[3] > 0;
      for (var r = 0; r < 3 && valid; r++) valid = -clip[3] <= clip[r] && clip[r] <= clip[3];
      s.raster.valid = valid;
      if (!valid) return;
      var vp = s.viewport;
      s.raster.x = f(f(f(f(f(clip[0] / clip[3]) + 1) * 0.5) * vp[2]) + vp[0]);
      s.raster.y = f(f(f(f(f(clip[1] / clip[3]) + 1) * 0.5) * vp[3]) + vp[1]);
      s.raster.color = s.color.slice();
    }
  },

  glClearColor__deps: ['$MenuGl'],
  glClearColor: function(r, g, b, a) {
    if (MenuGl.heard) MenuGl.heard('glClearColor', [r, g, b, a]);
    var clamp = function(v) { return Math.min(1, Math.max(0, v)); };
    MenuGl.current.clearColor = [clamp(r), clamp(g), clamp(b), clamp(a)];
  },

  glClear__deps: ['$MenuGl'],
  // A clear of the whole window is drawn as a rectangle over it, in the clear colour: so that the
  // colour is made a pixel's as every drawn colour is (SwiftShader's clear rounds 0.3 of 255 up where
  // its drawing, and Mesa's clear and drawing alike, round it down).
  glClear: function(mask) {
    if (MenuGl.heard) MenuGl.heard('glClear', [mask]);
    var s = MenuGl.current, vp = s.viewport;
    if ((mask & 0x4000 /* GL_COLOR_BUFFER_BIT */) === 0) return;
    if (vp[0] !== 0 || vp[1] !== 0 || vp[2] !== s.canvas.width || vp[3] !== s.canvas.height) {
      s.commands.push({clear: s.clearColor});
      return;
    }
    var first = s.count, c = s.clearColor;
    MenuGl.vertex(s, -1, -1, c); MenuGl.vertex(s, 1, -1, c); MenuGl.vertex(s, 1, 1, c);
    MenuGl.vertex(s, -1, -1, c); MenuGl.vertex(s, 1, 1, c); MenuGl.vertex(s, -1, 1, c);
    MenuGl.record(s, 4 /* TRIANGLES */, first, 6, MenuGl.clipTransform);
  },

  glColor3f__deps: ['$MenuGl'],
  glColor3f: function(r, g, b) { if (MenuGl.heard) MenuGl.heard('glColor3f', [r, g, b]); MenuGl.current.color = [r, g, b, 1]; },

  glBegin__deps: ['$MenuGl'],
  glBegin: function(mode) {
    if (MenuGl.heard) MenuGl.heard('glBegin', [mode]);
    var s = MenuGl.current;
    s.primitive = mode;
    s.begun = s.count;
  },

  glVertex2i__deps: ['$MenuGl'],
  glVertex2i: function(x, y) {
    if (MenuGl.heard) MenuGl.heard('glVertex2i', [x, y]);
    var s = MenuGl.current;
    if (s.primitive < 0) return;
    MenuGl.vertex(s, x, y, s.color);
  },

  glEnd__deps: ['$MenuGl'],
  glEnd: function() {
    if (MenuGl.heard) MenuGl.heard('glEnd', []);
    var s = MenuGl.current, first = s.begun, n = s.count - first;
    var mode = s.primitive;
    s.primitive = -1;
    if (mode === 1 /* GL_LINES */) {
      n -= n % 2;
      s.count = first + n;
      if (n > 0) MenuGl.record(s, 1 /* LINES */, first, n, MenuGl.transform(s));
    } else if (mode === 9 /* GL_POLYGON */) {
      // the fan (0, 1, 2), (0, 2, 3), ... as separate triangles, so that polygons join into one draw
      var v = s.vertices.slice(first * 6, (first + n) * 6);
      s.count = first;
      for (var k = 1; k + 1 < n; k++) {
        var corners = [0, k, k + 1];
        for (var j = 0; j < 3; j++) {
          var at = corners[j] * 6;
          MenuGl.vertex(s, v[at], v[at + 1], v.subarray(at + 2, at + 6));
        }
      }
      if (n >= 3) MenuGl.record(s, 4 /* TRIANGLES */, first, 3 * (n - 2), MenuGl.transform(s));
    } else {
      s.count = first;  // a mode the program never uses: nothing drawn
    }
  },

  // Nothing is shown before the routine returns to the browser, which then shows all it drew.
  glFlush: function() { if (MenuGl.heard) MenuGl.heard('glFlush', []); },

  glMatrixMode__deps: ['$MenuGl'],
  glMatrixMode: function(mode) {
    if (MenuGl.heard) MenuGl.heard('glMatrixMode', [mode]);
    if (mode === 0x1700 /* GL_MODELVIEW */) MenuGl.current.matrixMode = 0;
    else if (mode === 0x1701 /* GL_PROJECTION */) MenuGl.current.matrixMode = 1;
  },

  glLoadIdentity__deps: ['$MenuGl'],
  glLoadIdentity: function() {
    if (MenuGl.heard) MenuGl.heard('glLoadIdentity', []);
    var s = MenuGl.current;
    s.matrices[s.matrixMode] = MenuGl.identity();
    s.transform = null;
  },

  // glOrtho(left, right, bottom, top, -1, 1), multiplied onto the current matrix, in floats as GLU does
  gluOrtho2D__deps: ['$MenuGl'],
  gluOrtho2D: function(left, right, bottom, top) {
    if (MenuGl.heard) MenuGl.heard('gluOrtho2D', [left, right, bottom, top]);
    var s = MenuGl.current, f = Math.fround, o = new Float32Array(16);
    var l = f(left), r = f(right), b = f(bottom), t = f(top);
    o[0] = f(2 / f(r - l));
    o[5] = f(2 / f(t - b));
    o[10] = -1;
    o[12] = f(-f(r + l) / f(r - l));
    o[13] = f(-f(t + b) / f(t - b));
    o[14] = 0;
    o[15] = 1;
    s.matrices[s.matrixMode] = MenuGl.multiply(s.matrices[s.matrixMode], o);
    s.transform = null;
  },

  glViewport__deps: ['$MenuGl'],
  glViewport: function(x, y, width, height) {
    if (MenuGl.heard) MenuGl.heard('glViewport', [x, y, width, height]);
    var s = MenuGl.current;
    MenuGl.submit(s);  // what was drawn through the viewport before
    s.viewport = [x, y, width, height];
    s.window = null;
  },

  // Only what the program asks: the viewport, from the layer's own state.
  glGetIntegerv__deps: ['$MenuGl'],
  glGetIntegerv: function(pname, out) {
    if (MenuGl.heard) MenuGl.heard('glGetIntegerv', [pname, out]);
    if (pname !== 0x0BA2 /* GL_VIEWPORT */) return;
    for (var i = 0; i < 4; i++) HEAP32[(out >> 2) + i] = MenuGl.current.viewport[i];
  },

  glRasterPos2i__deps: ['$MenuGl'],
  glRasterPos2i: function(x, y) { if (MenuGl.heard) MenuGl.heard('glRasterPos2i', [x, y]); MenuGl.rasterPos(MenuGl.current, x, y); },

  // A glyph at the raster position (platform_web.cpp): its lit pixels, `height` rows of `rowBytes`
  // bytes from `bits`, bottom row first, high bit leftmost, their box's lower-left corner `left`,
  // `bottom` pixels from the raster position; then the raster position moves on by `advance`.
  menu_gl_bitmap__deps: ['$MenuGl'],
  menu_gl_bitmap: function(width, height, left, bottom, bits, advance) {
    if (MenuGl.heard) MenuGl.heard('menu_gl_bitmap', [width, height, left, bottom, bits, advance]);
    var s = MenuGl.current, raster = s.raster;
    if (!raster.valid) return;
    // as Mesa places a bitmap: the raster position, a hair more, rounded down
    var x0 = Math.floor(raster.x + 0.0001) + left, y0 = Math.floor(raster.y + 0.0001) + bottom;
    var rowBytes = (width + 7) >> 3, first = s.count, c = raster.color;
    for (var row = 0; row < height; row++) {
      var at = bits + row * rowBytes;
      for (var col = 0; col < width;) {
        if ((HEAPU8[at + (col >> 3)] & (0x80 >> (col & 7))) === 0) {
          col++;
          continue;
        }
        var end = col;
        while (end < width && (HEAPU8[at + (end >> 3)] & (0x80 >> (end & 7))) !== 0) end++;
        var xa = x0 + col, xb = x0 + end, ya = y0 + row, yb = y0 + row + 1;
        MenuGl.vertex(s, xa, ya, c); MenuGl.vertex(s, xb, ya, c); MenuGl.vertex(s, xb, yb, c);
        MenuGl.vertex(s, xa, ya, c); MenuGl.vertex(s, xb, yb, c); MenuGl.vertex(s, xa, yb, c);
        col = end;
      }
    }
    if (s.count > first) MenuGl.record(s, 4 /* TRIANGLES */, first, s.count - first, MenuGl.windowTransform(s));
    raster.x = Math.fround(raster.x + advance);
  },
};

autoAddDeps(LibraryMenuGl, '$MenuGl');
mergeInto(LibraryManager.library, LibraryMenuGl);
