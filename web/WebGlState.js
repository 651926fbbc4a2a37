// Put in front of the page's script (--pre-js). In a browser a WebGL state query the browser
// does not keep on its own side (the blend functions and equations, the viewport, the scissor
// box) waits for the GPU process to run every command sent before it: the interface saves and
// restores that state around its drawing every frame, and in headless Chromium those waits were
// nearly all of a frame's time on the page. So the context remembers what the game set and
// answers those queries itself; a state never set here is still asked of the browser.
(function () {
  if (typeof WebGL2RenderingContext === "undefined") return;
  var GL = WebGL2RenderingContext;
  var proto = GL.prototype;
  var real = {
    blendFunc: proto.blendFunc, blendFuncSeparate: proto.blendFuncSeparate,
    blendEquation: proto.blendEquation, blendEquationSeparate: proto.blendEquationSeparate,
    viewport: proto.viewport, scissor: proto.scissor, getParameter: proto.getParameter,
  };
  var BLEND_FACTORS = [GL.ZERO, GL.ONE, GL.SRC_COLOR, GL.ONE_MINUS_SRC_COLOR, GL.DST_COLOR,
    GL.ONE_MINUS_DST_COLOR, GL.SRC_ALPHA, GL.ONE_MINUS_SRC_ALPHA, GL.DST_ALPHA,
    GL.ONE_MINUS_DST_ALPHA, GL.CONSTANT_COLOR, GL.ONE_MINUS_CONSTANT_COLOR, GL.CONSTANT_ALPHA,
    GL.ONE_MINUS_CONSTANT_ALPHA, GL.SRC_ALPHA_SATURATE];
  var BLEND_EQUATIONS = [GL.FUNC_ADD, GL.FUNC_SUBTRACT, GL.FUNC_REVERSE_SUBTRACT, GL.MIN, GL.MAX];
  var factor = function (f) { return BLEND_FACTORS.indexOf(f) >= 0; };
  var equation = function (e) { return BLEND_EQUATIONS.indexOf(e) >= 0; };
  var known = function (gl) {
    if (!gl.nailsalonState) gl.nailsalonState = {};
    return gl.nailsalonState;
  };
  // Only values the context takes are remembered: a call it refuses (and reports in the
  // console) leaves the remembered state as it leaves the real one.
  var setBlend = function (gl, srcRgb, dstRgb, srcAlpha, dstAlpha) {
    if (!factor(srcRgb) || !factor(dstRgb) || !factor(srcAlpha) || !factor(dstAlpha)) return;
    var s = known(gl);
    s[GL.BLEND_SRC_RGB] = srcRgb; s[GL.BLEND_DST_RGB] = dstRgb;
    s[GL.BLEND_SRC_ALPHA] = srcAlpha; s[GL.BLEND_DST_ALPHA] = dstAlpha;
  };
  var setEquation = function (gl, rgb, alpha) {
    if (!equation(rgb) || !equation(alpha)) return;
    var s = known(gl);
    s[GL.BLEND_EQUATION_RGB] = rgb; s[GL.BLEND_EQUATION_ALPHA] = alpha;
  };
  var box = function (x, y, w, h) {
    return w >= 0 && h >= 0 ? new Int32Array([x | 0, y | 0, w | 0, h | 0]) : null;
  };
  proto.blendFunc = function (src, dst) {
    real.blendFunc.call(this, src, dst);
    setBlend(this, src, dst, src, dst);
  };
  proto.blendFuncSeparate = function (srcRgb, dstRgb, srcAlpha, dstAlpha) {
    real.blendFuncSeparate.call(this, srcRgb, dstRgb, srcAlpha, dstAlpha);
    setBlend(this, srcRgb, dstRgb, srcAlpha, dstAlpha);
  };
  proto.blendEquation = function (mode) {
    real.blendEquation.call(this, mode);
    setEquation(this, mode, mode);
  };
  proto.blendEquationSeparate = function (rgb, alpha) {
    real.blendEquationSeparate.call(this, rgb, alpha);
    setEquation(this, rgb, alpha);
  };
  proto.viewport = function (x, y, w, h) {
    real.viewport.call(this, x, y, w, h);
    var b = box(x, y, w, h);
    if (b) known(this)[GL.VIEWPORT] = b;
  };
  proto.scissor = function (x, y, w, h) {
    real.scissor.call(this, x, y, w, h);
    var b = box(x, y, w, h);
    if (b) known(this)[GL.SCISSOR_BOX] = b;
  };
  proto.getParameter = function (name) {
    var s = this.nailsalonState;
    if (s && this.isContextLost()) s = this.nailsalonState = null;  // a restored context starts afresh
    if (s && s[name] !== undefined) {
      var v = s[name];
      return v instanceof Int32Array ? new Int32Array(v) : v;
    }
    return real.getParameter.call(this, name);
  };
})();
