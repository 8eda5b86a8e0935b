// The page's OpenGL: exactly the OpenGL 1.x calls the program makes, in immediate mode, over WebGL 1.
// Emscripten's emulation of OpenGL 1.x (LEGACY_GL_EMULATION) was measured against this and left out:
// it cannot draw GL_POLYGON, it drops the colour that changes between glBegin and glEnd (print_edit's
// one batch of lines: the gray line is never drawn, and on Chromium's SwiftShader a dark diagonal is
// drawn instead), it answers the state queries the program and its glyphs make by asking WebGL, each
// a wait for the GPU process (47% of the renderer's time per motion), and it uploads about five
// buffers per motion. Here:
// - every window is a canvas with a WebGL context of its own, created with its drawing buffer kept
//   between frames (the window is single buffered), and a state of its own that starts from GL's
//   defaults: clear colour, viewport, the two matrices, the current colour, the raster position;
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
//   its program and buffer are made anew; the toolkit then repaints the window.
var LibraryMenuGl = {
  $MenuGl: {
    current: null,  // the state of the window the calls go to (the toolkit makes it current)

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

    // A window's GL: its context and the state GL gives a new context.
    create: function(canvas) {
      var gl = canvas.getContext('webgl', {
        antialias: false, alpha: false, depth: false, stencil: false, premultipliedAlpha: false,
        preserveDrawingBuffer: true
      });
      if (!gl) return null;
      if (!MenuGl.clipTransform) MenuGl.clipTransform = MenuGl.identity();
      var s = {
        gl: gl, canvas: canvas, lost: false,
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
        commands: [],      // {clear: [r, g, b, a]} or {mode, first, count, transform}
        capacity: 0        // of the buffer in the context, in floats
      };
      MenuGl.prepare(s);
      canvas.addEventListener('webglcontextlost', function(event) {
        event.preventDefault();  // the browser may give it back
        s.lost = true;
      });
      canvas.addEventListener('webglcontextrestored', function() {
        s.lost = false;
        MenuGl.prepare(s);
      });
      return s;
    },

    // What a context holds of the layer's: its program, its buffer, the viewport.
    prepare: function(s) {
      var gl = s.gl;
      var compile = function(type, source) {
        var shader = gl.createShader(type);
        gl.shaderSource(shader, source);
        gl.compileShader(shader);
        return shader;
      };
      var program = gl.createProgram();
      gl.attachShader(program, compile(gl.VERTEX_SHADER, MenuGl.vertexShader));
      gl.attachShader(program, compile(gl.FRAGMENT_SHADER, MenuGl.fragmentShader));
      gl.bindAttribLocation(program, 0, 'position');
      gl.bindAttribLocation(program, 1, 'color');
      gl.linkProgram(program);
      gl.useProgram(program);
      s.transformAt = gl.getUniformLocation(program, 'transform');
      s.buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, s.buffer);
      s.capacity = 0;
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
      s.uploaded = null;  // the transform the program has
      gl.viewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
      s.commands = [];
      s.count = 0;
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
      var gl = s.gl;
      if (!s.lost) {
        var floats = s.count * 6;
        if (floats > s.capacity) {
          s.capacity = Math.max(floats, 6 * 4096);
          gl.bufferData(gl.ARRAY_BUFFER, s.capacity * 4, gl.DYNAMIC_DRAW);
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
          if (c.transform !== s.uploaded) {
            gl.uniformMatrix4fv(s.transformAt, false, c.transform);
            s.uploaded = c.transform;
          }
          gl.drawArrays(c.mode, c.first, c.count);
        }
      }
      s.commands = [];
      s.count = 0;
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
    var clamp = function(v) { return Math.min(1, Math.max(0, v)); };
    MenuGl.current.clearColor = [clamp(r), clamp(g), clamp(b), clamp(a)];
  },

  glClear__deps: ['$MenuGl'],
  // A clear of the whole window is drawn as a rectangle over it, in the clear colour: so that the
  // colour is made a pixel's as every drawn colour is (SwiftShader's clear rounds 0.3 of 255 up where
  // its drawing, and Mesa's clear and drawing alike, round it down).
  glClear: function(mask) {
    var s = MenuGl.current, vp = s.viewport;
    if ((mask & 0x4000 /* GL_COLOR_BUFFER_BIT */) === 0) return;
    if (vp[0] !== 0 || vp[1] !== 0 || vp[2] !== s.canvas.width || vp[3] !== s.canvas.height) {
      s.commands.push({clear: s.clearColor});
      return;
    }
    var first = s.count, c = s.clearColor;
    MenuGl.vertex(s, -1, -1, c); MenuGl.vertex(s, 1, -1, c); MenuGl.vertex(s, 1, 1, c);
    MenuGl.vertex(s, -1, -1, c); MenuGl.vertex(s, 1, 1, c); MenuGl.vertex(s, -1, 1, c);
    MenuGl.record(s, s.gl.TRIANGLES, first, 6, MenuGl.clipTransform);
  },

  glColor3f__deps: ['$MenuGl'],
  glColor3f: function(r, g, b) { MenuGl.current.color = [r, g, b, 1]; },

  glBegin__deps: ['$MenuGl'],
  glBegin: function(mode) {
    var s = MenuGl.current;
    s.primitive = mode;
    s.begun = s.count;
  },

  glVertex2i__deps: ['$MenuGl'],
  glVertex2i: function(x, y) {
    var s = MenuGl.current;
    if (s.primitive < 0) return;
    MenuGl.vertex(s, x, y, s.color);
  },

  glEnd__deps: ['$MenuGl'],
  glEnd: function() {
    var s = MenuGl.current, gl = s.gl, first = s.begun, n = s.count - first;
    var mode = s.primitive;
    s.primitive = -1;
    if (mode === 1 /* GL_LINES */) {
      n -= n % 2;
      s.count = first + n;
      if (n > 0) MenuGl.record(s, gl.LINES, first, n, MenuGl.transform(s));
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
      if (n >= 3) MenuGl.record(s, gl.TRIANGLES, first, 3 * (n - 2), MenuGl.transform(s));
    } else {
      s.count = first;  // a mode the program never uses: nothing drawn
    }
  },

  // Nothing is shown before the routine returns to the browser, which then shows all it drew.
  glFlush: function() {},

  glMatrixMode__deps: ['$MenuGl'],
  glMatrixMode: function(mode) {
    if (mode === 0x1700 /* GL_MODELVIEW */) MenuGl.current.matrixMode = 0;
    else if (mode === 0x1701 /* GL_PROJECTION */) MenuGl.current.matrixMode = 1;
  },

  glLoadIdentity__deps: ['$MenuGl'],
  glLoadIdentity: function() {
    var s = MenuGl.current;
    s.matrices[s.matrixMode] = MenuGl.identity();
    s.transform = null;
  },

  // glOrtho(left, right, bottom, top, -1, 1), multiplied onto the current matrix, in floats as GLU does
  gluOrtho2D__deps: ['$MenuGl'],
  gluOrtho2D: function(left, right, bottom, top) {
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
    var s = MenuGl.current;
    MenuGl.submit(s);  // what was drawn through the viewport before
    s.viewport = [x, y, width, height];
    s.window = null;
    if (!s.lost) s.gl.viewport(x, y, width, height);
  },

  // Only what the program asks: the viewport, from the layer's own state.
  glGetIntegerv__deps: ['$MenuGl'],
  glGetIntegerv: function(pname, out) {
    if (pname !== 0x0BA2 /* GL_VIEWPORT */) return;
    for (var i = 0; i < 4; i++) HEAP32[(out >> 2) + i] = MenuGl.current.viewport[i];
  },

  glRasterPos2i__deps: ['$MenuGl'],
  glRasterPos2i: function(x, y) { MenuGl.rasterPos(MenuGl.current, x, y); },

  // A glyph at the raster position (platform_web.cpp): its lit pixels, `height` rows of `rowBytes`
  // bytes from `bits`, bottom row first, high bit leftmost, their box's lower-left corner `left`,
  // `bottom` pixels from the raster position; then the raster position moves on by `advance`.
  menu_gl_bitmap__deps: ['$MenuGl'],
  menu_gl_bitmap: function(width, height, left, bottom, bits, advance) {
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
    if (s.count > first) MenuGl.record(s, s.gl.TRIANGLES, first, s.count - first, MenuGl.windowTransform(s));
    raster.x = Math.fround(raster.x + advance);
  },
};

autoAddDeps(LibraryMenuGl, '$MenuGl');
mergeInto(LibraryManager.library, LibraryMenuGl);
