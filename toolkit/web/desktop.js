// The page as a desktop: window frames with a title bar and a close box, the taskbar strip at the foot
// of the page, modal message boxes, and the page that says the program has ended. The program's own
// rules (which control a key moves to, what Enter clicks, what a click runs) stay in the C++ side; this
// only draws the chrome and hands the user's input over.
//
// The keyboard as on a desktop: inside a window the program's rules move the focus (Tab goes round the
// window's controls); F6 takes the keyboard from the window to its close box, from where Tab goes on
// along the taskbar's buttons and back into the window (Shift+Tab the other way, Escape or F6 straight
// back); Alt+F4 is the active window's close box; Minimize leaves the keyboard on the window's taskbar
// button. In the document the windows stand front to back and each window's controls in tab order, the
// order a screen reader reads them in; z-index does the stacking.
//
// Anything that goes wrong on the way to the program or inside it (an exception, a trap, an abort) ends
// the run with the page's notice (ZoddlePage.fault): no input is ever left to vanish silently.
var ZoddleDesktop = {
  windows: [],        // per slot: {frame, client, title, controls: [], slot, name, minimized, taskbar, ...}
  stack: [],          // slots, topmost last
  busy: false,        // a handler is running (or waits for a message box's OK): no further input reaches it
  ready: false,       // the program has started and shown the main window
  ended: false,
  failed: false,
  active: -1,
  module: null,
  codes: null,        // the numbers the program gives keys, its answers to them and events (bridge.h)
  box: null,          // the message box that is up: {veil, ok, close, previous}
  drag: null,         // the window being moved by its title bar: {frame, pointer, x, y, left, top}

  desktop: function () { return document.getElementById('desktop'); },
  taskbar: function () { return document.getElementById('taskbar'); },

  // ---- The program's side

  // The program file, fetched and compiled; a failure says which step failed and why.
  load: function (imports, receive) {
    var self = this;
    var file = 'zoddle.wasm';
    var page = typeof ZoddlePage !== 'undefined' ? ZoddlePage : null;
    var fetched = page && page.wasm ? Promise.resolve(page.wasm) :
        location.protocol === 'file:' ? Promise.reject(new Error('opened from a file')) :
        fetch(file, {credentials: 'same-origin'});
    var step = 'fetch';
    fetched.then(function (got) {
      if (typeof Response !== 'undefined' && got instanceof Response) {
        if (!got.ok) throw new Error('HTTP ' + got.status + (got.statusText ? ' ' + got.statusText : ''));
        // As bytes, whatever type the server says the file is.
        return got.arrayBuffer();
      }
      return got;
    }).then(function (bytes) {
      step = 'compile';
      return WebAssembly.compile(bytes);
    }).then(function (module) {
      step = 'start';
      return WebAssembly.instantiate(module, imports).then(function (instance) {
        receive(instance, module);  // runs the program's start-up
      });
    }).catch(function (error) {
      self.loadFailed(step, file, error);
    });
    return {};
  },

  loadFailed: function (step, file, error) {
    var reason = String(error && error.message || error);
    if (step === 'fetch' && location.protocol === 'file:')
      this.fail('Zoddle could not start: the page was opened as a file.',
                'A browser does not let a page opened from a file (file://) read the program file ' + file +
                ' beside it. Open zoddle.html, the page that carries the program inside itself, or serve ' +
                'this folder over HTTP (make run-web) and open it from there.');
    else if (step === 'fetch')
      this.fail('Zoddle could not start: its program file ' + file + ' could not be fetched.', reason);
    else if (step === 'compile')
      this.fail('Zoddle could not start: its program file ' + file + ' is damaged.',
                'It could not be compiled (' + String(error) + ').');
    else if (error instanceof WebAssembly.LinkError)
      this.fail('Zoddle could not start: ' + file + ' does not belong to this page\'s loader zoddle.js.',
                String(error));
    else
      this.fail('Zoddle has stopped: the program failed as it started.', String(error));
  },

  // Called by the program as it starts, before it makes a window: the numbers it gives keys, its answers
  // and events (toolkit/web/bridge.h).
  connect: function (module, codes) {
    this.module = module;
    this.codes = codes;
  },

  // Called by the program once the main window is up: from now on input goes to it, the clicks kept
  // while it loaded first.
  started: function () {
    this.module = Module;
    this.ready = true;
    if (typeof ZoddlePage !== 'undefined' && ZoddlePage.started) ZoddlePage.started();
    var self = this;
    setTimeout(this.guard(function () { self.handOver(); }, 'a click made while the program loaded'), 0);
  },

  handOver: function () {
    var kept = typeof ZoddlePage !== 'undefined' ? ZoddlePage.early : [];
    while (kept.length > 0 && !this.busy && !this.ended && !this.failed) {
      var click = kept.shift();
      var w = this.byName(click.window);
      // What a user clicked on the main window as it was: only where it still takes the click.
      if (!w || w.frame.hidden || w.frame.inert) continue;
      this.deliver(w.slot, click.index, click.event);
    }
  },

  // Runs the program's handler; busy while it runs, and while it waits for a message box.
  deliver: function (slot, index, event) {
    if (!this.ready || this.busy || this.ended || this.failed) return;
    this.busy = true;
    var waiting = false;
    try {
      waiting = this.module['_zoddle_web_deliver'](slot, index, this.codes.events[event]) ===
                this.codes.delivered.awaitsMessageBox;
    } finally {
      this.busy = waiting && !this.failed;
    }
  },

  // fn as a listener: whatever it throws ends the run with the notice, saying what the page was doing.
  guard: function (fn, doing) {
    var self = this;
    return function (e) {
      try {
        return fn.call(this, e);
      } catch (error) {
        self.crashed(error, typeof doing === 'function' ? doing(e) : doing);
      }
    };
  },

  crashed: function (error, doing) {
    var text = String(error).replace(/\. Build with -s ASSERTIONS=1 for more info\.$/, '.');
    var what = error instanceof WebAssembly.RuntimeError
        ? (/^Aborted\(/.test(error.message) ? 'Zoddle has stopped: the program aborted.'
                                             : 'Zoddle has stopped: the program crashed.')
        : 'Zoddle has stopped: the page failed.';
    this.fail(what, (doing ? 'While it handled ' + doing + ': ' : '') + text);
  },

  // The runtime's abort, the one the program's std::abort and a failed allocation end in (the failure
  // tests call it from inside a handler).
  abortProgram: function (why) { abort(why); },

  fail: function (what, detail) {
    this.busy = false;
    if (this.failed) return;
    this.failed = true;
    this.drag = null;
    if (this.box) {
      this.box.veil.remove();
      this.box = null;
    }
    if (typeof ZoddlePage !== 'undefined') ZoddlePage.fault(what, detail);
    else if (window.console) console.error('zoddle: ' + what + ' ' + detail);
  },

  // ---- Windows

  byName: function (name) {
    for (var i = 0; i < this.windows.length; ++i) if (this.windows[i] && this.windows[i].name === name) return this.windows[i];
    return null;
  },

  // The window of a slot: the page's own when its stamp says it is this markup (the main window, drawn
  // with the page), otherwise this markup, put on the desktop hidden.
  adopt: function (slot, name, frameMarkup, taskMarkup, stamp) {
    var frame = document.getElementById(name), task = document.getElementById(name + '-task');
    if (frame && frame.dataset.stamp !== stamp) {
      frame.remove();
      if (task) task.remove();
      frame = task = null;
    }
    var drawn = !!frame;
    if (!frame) {
      this.desktop().insertAdjacentHTML('beforeend', frameMarkup);
      frame = this.desktop().lastElementChild;
      if (taskMarkup) {
        this.taskbar().insertAdjacentHTML('beforeend', taskMarkup);
        task = this.taskbar().lastElementChild;
      }
    }
    var controls = [];
    frame.querySelectorAll('[data-index]').forEach(function (element) { controls[+element.dataset.index] = element; });
    frame.querySelectorAll('input[data-grayed]').forEach(function (input) { input.indeterminate = true; });
    frame.querySelectorAll('textarea').forEach(function (box) { box.setSelectionRange(0, 0); });
    var w = {frame: frame, client: frame.querySelector('.client'), title: frame.querySelector('.title'),
             close: frame.querySelector('.close-box'), controls: controls, slot: slot, name: name, minimized: false,
             taskbar: task, lastFocus: -1, defaultLooks: [], userFocus: -1};
    this.windows[slot] = w;
    if (drawn && !frame.hidden) this.onWholePixelsOnceDrawn(frame);
    if (drawn && !frame.hidden) {
      // Up since the page was drawn; where the user has put the keyboard meanwhile, it stays.
      this.stack.push(slot);
      this.active = slot;
      w.userFocus = controls.indexOf(this.controlOf(slot, document.activeElement));
    }
    this.order();
  },

  // Centred text on whole pixels (ZoddlePage.onWholePixels) once the page's font is there.
  onWholePixelsOnceDrawn: function (root) {
    if (!document.fonts || document.fonts.status === 'loaded') ZoddlePage.onWholePixels(root);
    else document.fonts.ready.then(function () { if (!root.hidden) ZoddlePage.onWholePixels(root); });
  },

  // The control element a DOM node belongs to (the node itself, or the control holding it).
  controlOf: function (slot, node) {
    var w = this.windows[slot];
    while (node && node !== w.frame) {
      if (node.dataset && node.dataset.index !== undefined && w.controls[+node.dataset.index] === node) return node;
      node = node.parentNode;
    }
    return null;
  },

  indexOf: function (slot, node) {
    return this.windows[slot].controls.indexOf(this.controlOf(slot, node));
  },

  setDefaultLooks: function (slot, looks) {
    var w = this.windows[slot];
    w.defaultLooks = looks;
    this.showDefaultLook(slot, w.frame.contains(document.activeElement) ? this.indexOf(slot, document.activeElement) : -1);
  },

  // The push button that says what Enter clicks, for the focus on control index (-1: on none): drawn
  // with the default frame, every other button without it.
  showDefaultLook: function (slot, index) {
    var w = this.windows[slot];
    var look = w.defaultLooks[index + 1];
    if (look === undefined) look = -1;
    for (var i = 0; i < w.controls.length; ++i)
      if (w.controls[i] && w.controls[i].classList.contains('push'))
        w.controls[i].classList.toggle('default-look', i === look);
  },

  // The element that takes the focus for a control (the input inside an option button or check box).
  focusTarget: function (element) {
    return element.querySelector('input') || element;
  },

  raise: function (slot) {
    var at = this.stack.indexOf(slot);
    if (at >= 0) this.stack.splice(at, 1);
    this.stack.push(slot);
    this.order(this.windows[slot].frame);
  },

  // z-index by the stack; in the document the shown windows front to back, then the hidden ones. The
  // frame being pressed (or the one with the focus) stays where it is in the document and the others
  // move around it: a node moved loses the focus, and a press on it would lose its click.
  order: function (pressed) {
    var frames = [], i;
    for (i = this.stack.length - 1; i >= 0; --i) {
      var w = this.windows[this.stack[i]];
      w.frame.style.zIndex = String(10 + i);
      if (!w.frame.hidden) frames.push(w.frame);
    }
    for (i = 0; i < this.windows.length; ++i)
      if (this.windows[i] && frames.indexOf(this.windows[i].frame) < 0) frames.push(this.windows[i].frame);
    var desktop = this.desktop(), focused = document.activeElement;
    var pin = frames.indexOf(pressed || (focused && focused.closest && focused.closest('#desktop .window')));
    if (pin < 0) pin = 0;
    for (i = pin - 1; i >= 0; --i)
      if (frames[i].nextElementSibling !== frames[i + 1]) desktop.insertBefore(frames[i], frames[i + 1]);
    for (i = pin + 1; i < frames.length; ++i)
      if (frames[i].previousElementSibling !== frames[i - 1]) desktop.insertBefore(frames[i], frames[i - 1].nextSibling);
    if (focused && focused !== document.activeElement && focused.isConnected && focused !== document.body)
      focused.focus({preventScroll: true});
  },

  markActive: function () {
    for (var i = 0; i < this.windows.length; ++i) {
      var w = this.windows[i];
      if (w) w.frame.classList.toggle('active', i === this.active && !w.frame.hidden);
      if (w && w.taskbar) w.taskbar.classList.toggle('active', i === this.active && !w.frame.hidden);
    }
  },

  updateTaskbar: function (slot) {
    var w = this.windows[slot];
    if (!w.taskbar) return;
    w.taskbar.hidden = w.frame.hidden && !w.minimized;
    w.taskbar.setAttribute('aria-pressed', String(!w.frame.hidden));
  },

  show: function (slot, focusIndex) {
    var w = this.windows[slot];
    w.minimized = false;
    w.frame.hidden = false;
    this.onWholePixelsOnceDrawn(w.frame);
    this.raise(slot);
    this.active = slot;
    if (w.userFocus >= 0) focusIndex = w.userFocus;
    w.userFocus = -1;
    if (focusIndex >= 0) w.lastFocus = focusIndex;
    this.focusWindow(slot);
    this.updateTaskbar(slot);
    this.markActive();
  },

  focusWindow: function (slot) {
    var w = this.windows[slot];
    if (w.frame.hidden || w.frame.inert) return;
    var index = w.lastFocus;
    if (index >= 0 && w.controls[index] && !w.controls[index].hidden) this.focusTarget(w.controls[index]).focus();
    else w.frame.focus();
  },

  hide: function (slot) {
    var w = this.windows[slot];
    this.keepFocusOf(slot);
    w.frame.hidden = true;
    w.minimized = false;
    this.updateTaskbar(slot);
    if (this.active === slot) this.activateTopmost();
    this.order();
    this.markActive();
  },

  // Minimized, the window leaves the keyboard on its taskbar button, from where Enter brings it back.
  minimize: function (slot) {
    var w = this.windows[slot];
    this.keepFocusOf(slot);
    w.frame.hidden = true;
    w.minimized = true;
    this.updateTaskbar(slot);
    if (this.active === slot) {
      this.active = -1;
      if (w.taskbar && !w.taskbar.inert) w.taskbar.focus(); else this.activateTopmost();
    }
    this.order();
    this.markActive();
  },

  // Where the focus is in a window that goes, for when it comes back.
  keepFocusOf: function (slot) {
    var w = this.windows[slot];
    if (!w.frame.contains(document.activeElement)) return;
    var index = this.indexOf(slot, document.activeElement);
    if (index >= 0) w.lastFocus = index;
  },

  restore: function (slot) {
    if (this.busy || this.ended) return;
    var w = this.windows[slot];
    if (!w.frame.hidden && !w.minimized) {
      this.raise(slot);
      this.active = slot;
      this.focusWindow(slot);
      this.markActive();
      return;
    }
    if (!w.minimized) return;
    this.show(slot, -1);
  },

  // After a window goes, the topmost window still shown becomes the active one.
  activateTopmost: function () {
    this.active = -1;
    for (var i = this.stack.length - 1; i >= 0; --i) {
      var w = this.windows[this.stack[i]];
      if (!w.frame.hidden) { this.active = w.slot; this.focusWindow(w.slot); return; }
    }
    if (document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
  },

  setEnabled: function (slot, enabled) {
    var w = this.windows[slot];
    if (!enabled) this.keepFocusOf(slot);
    w.frame.inert = !enabled;
    w.frame.classList.toggle('disabled', !enabled);
    if (w.taskbar) w.taskbar.inert = !enabled;
    if (enabled && this.active === slot) this.focusWindow(slot);
  },

  setTitle: function (slot, text) {
    var w = this.windows[slot];
    w.title.textContent = text;
    if (w.taskbar) w.taskbar.lastChild.textContent = text;
    // The browser's tab reads like the main window's taskbar button.
    if (slot === 0) document.title = text;
  },

  // ---- The keyboard

  // Tab, Shift+Tab, the arrows, Enter and Escape inside a window are the program's; C++ answers what
  // they do.
  key: function (slot, e) {
    if (e.ctrlKey || e.altKey || e.metaKey || !this.codes) return;
    var code = this.codes.keys[e.key];
    if (code === undefined) return;
    var w = this.windows[slot];
    var index = this.indexOf(slot, e.target);
    if (this.busy) { e.preventDefault(); return; }
    var answer = this.module['_zoddle_web_key'](slot, index, code, e.shiftKey ? 1 : 0);
    var actions = this.codes.actions, shift = this.codes.actionShift;
    var action = answer >> shift, target = (answer & ((1 << shift) - 1)) - 1;
    if (action === actions.controlsOwn) return;
    e.preventDefault();
    e.stopPropagation();
    if (action === actions.focus && target >= 0) this.focusTarget(w.controls[target]).focus();
    if (action === actions.click && target >= 0) this.deliver(slot, target, 'click');
    if (action === actions.select && target >= 0) {
      var input = this.focusTarget(w.controls[target]);
      input.focus();
      input.checked = true;
    }
  },

  // The keyboard's way out of a window: the active window's close box, then the taskbar's buttons.
  outsideStops: function () {
    var stops = [];
    var w = this.active >= 0 ? this.windows[this.active] : null;
    if (w && !w.frame.hidden && !w.frame.inert) stops.push(w.close);
    this.taskbar().querySelectorAll('.task').forEach(function (task) { if (!task.hidden && !task.inert) stops.push(task); });
    return stops;
  },

  // Back from the close box or the taskbar into the active window (or the topmost one).
  intoWindow: function () {
    var w = this.active >= 0 ? this.windows[this.active] : null;
    if (w && !w.frame.hidden && !w.frame.inert) { this.focusWindow(this.active); this.markActive(); return true; }
    this.activateTopmost();
    this.markActive();
    return this.active >= 0 && this.windows[this.active].frame.contains(document.activeElement);
  },

  outsideKey: function (e) {
    var stops = this.outsideStops(), at = stops.indexOf(e.target);
    var step = function (by) {
      var next = at + by;
      if (next >= 0 && next < stops.length) stops[next].focus();
      else if (!ZoddleDesktop.intoWindow() && stops.length) stops[(next + stops.length) % stops.length].focus();
    };
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    if (e.key === 'Tab') step(e.shiftKey ? -1 : 1);
    else if (e.key === 'Escape') this.intoWindow();
    else if (e.target.classList.contains('task') && (e.key === 'ArrowRight' || e.key === 'ArrowDown')) {
      if (at + 1 < stops.length) stops[at + 1].focus();
    } else if (e.target.classList.contains('task') && (e.key === 'ArrowLeft' || e.key === 'ArrowUp')) {
      if (at - 1 >= 0 && stops[at - 1].classList.contains('task')) stops[at - 1].focus();
    } else return;  // Enter and Space press the button
    e.preventDefault();
  },

  onKey: function (e) {
    if (!this.ready || this.ended || this.failed) return;
    if (this.box) return this.boxKey(e);
    var target = e.target instanceof Element ? e.target : null;
    if (!target) return;
    if (e.altKey && !e.ctrlKey && !e.metaKey && e.key === 'F4') {
      // The active window's close box, as a desktop has it.
      e.preventDefault();
      var active = this.active >= 0 ? this.windows[this.active] : null;
      if (active && !active.frame.hidden && !active.frame.inert) this.deliver(this.active, -1, 'close');
      return;
    }
    var outside = target.closest('#desktop .close-box, #taskbar .task');
    if (e.key === 'F6' && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      if (outside) { this.intoWindow(); return; }
      var stops = this.outsideStops();
      if (stops.length) stops[0].focus();
      return;
    }
    if (outside) return this.outsideKey(e);
    var frame = target.closest('#desktop .window');
    if (frame) this.key(+frame.dataset.slot, e);
  },

  // ---- The mouse, and touch

  onClick: function (e) {
    if (!this.ready || this.ended || this.failed) return;
    var target = e.target instanceof Element ? e.target : null;
    if (!target) return;
    if (this.box) {
      if (target.closest('.message-box button')) this.dismissBox();
      return;
    }
    var task = target.closest('#taskbar .task');
    if (task) {
      var owner = this.byName(task.id.slice(0, -'-task'.length));
      if (owner) this.restore(owner.slot);
      return;
    }
    var frame = target.closest('#desktop .window');
    if (!frame) return;
    var slot = +frame.dataset.slot;
    if (target.closest('.close-box')) {
      e.preventDefault();
      this.deliver(slot, -1, 'close');
      return;
    }
    var control = this.controlOf(slot, target);
    if (control && control.classList.contains('push')) this.deliver(slot, +control.dataset.index, 'click');
  },

  onDoubleClick: function (e) {
    if (!this.ready || this.ended || this.failed || this.box || e.button !== 0) return;
    var target = e.target instanceof Element ? e.target : null;
    var frame = target && target.closest('#desktop .window');
    if (!frame) return;
    var slot = +frame.dataset.slot;
    var control = this.controlOf(slot, target);
    if (control && control.classList.contains('picture')) this.deliver(slot, +control.dataset.index, 'doubleClick');
  },

  // A press brings its window to the front. On anything that takes no focus (title bar, label, frame,
  // the window's own surface) it activates the window and leaves its focus where it was; on the bare
  // desktop, a disabled window, or anywhere while a message box is up, the keyboard stays where it is.
  onPress: function (e) {
    if (!this.ready || this.ended) return;
    var target = e.target instanceof Element ? e.target : null;
    if (this.failed || this.box) {
      if (!target || !target.closest('.message-box button, #fault button')) e.preventDefault();
      return;
    }
    if (target && target.closest('#taskbar, #ended')) return;
    var frame = target && target.closest('#desktop .window');
    if (!frame || frame.inert) { e.preventDefault(); return; }
    var slot = +frame.dataset.slot;
    this.raise(slot);
    var control = this.controlOf(slot, target);
    if (!control || control.classList.contains('label') || control.classList.contains('frame')) {
      if (target.closest('.close-box')) return;
      e.preventDefault();
      this.active = slot;
      this.focusWindow(slot);
      this.markActive();
      return;
    }
    if (control.classList.contains('picture')) control.focus();
  },

  // A window moves with its title bar, dragged by the mouse, a finger or a pen.
  onPointerDown: function (e) {
    if (!this.ready || this.ended || this.failed || this.box) return;
    var target = e.target instanceof Element ? e.target : null;
    var bar = target && target.closest('#desktop .window > .titlebar');
    if (!bar || target.closest('.close-box') || (e.pointerType === 'mouse' && e.button !== 0)) return;
    var frame = bar.parentNode;
    if (frame.inert) return;
    var slot = +frame.dataset.slot;
    if (e.pointerType !== 'mouse') {
      // A finger brings the window up as the mouse's press does.
      this.raise(slot);
      this.active = slot;
      this.focusWindow(slot);
      this.markActive();
    }
    var style = getComputedStyle(frame);
    this.drag = {frame: frame, bar: bar, pointer: e.pointerId, x: e.clientX, y: e.clientY,
                 left: parseFloat(style.getPropertyValue('--x')), top: parseFloat(style.getPropertyValue('--y'))};
    bar.setPointerCapture(e.pointerId);
  },

  onPointerMove: function (e) {
    var drag = this.drag;
    if (!drag || e.pointerId !== drag.pointer) return;
    var desktop = this.desktop().getBoundingClientRect(), width = drag.frame.getBoundingClientRect().width;
    var left = drag.left + e.clientX - drag.x, top = drag.top + e.clientY - drag.y;
    // The title bar stays on the desktop, enough of it to take hold of again (--y is the client area's
    // top, 21px under the frame's).
    left = Math.min(Math.max(left, 51 - width), desktop.width - 45);
    top = Math.min(Math.max(top, 21), desktop.height);
    drag.frame.style.setProperty('--x', Math.round(left) + 'px');
    drag.frame.style.setProperty('--y', Math.round(top) + 'px');
  },

  onPointerUp: function (e) {
    if (this.drag && e.pointerId === this.drag.pointer) this.drag = null;
  },

  // ---- Message boxes

  // A modal box over the whole page: the title, the prompt, one OK button and no icon. The handler
  // that put it up goes on once the user dismisses it (zoddle_web_resume).
  showBox: function (prompt, title) {
    var desktop = this.desktop();
    var previous = document.activeElement;
    desktop.inert = true;
    this.taskbar().inert = true;
    var veil = document.createElement('div');
    veil.className = 'modal-veil';
    var box = document.createElement('div');
    box.className = 'window message-box active';
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-modal', 'true');
    box.setAttribute('aria-labelledby', 'message-box-title');
    box.setAttribute('aria-describedby', 'message-box-text');
    var bar = document.createElement('div');
    bar.className = 'titlebar';
    var name = document.createElement('span');
    name.className = 'title';
    name.id = 'message-box-title';
    name.textContent = title;
    var close = document.createElement('button');
    close.type = 'button';
    close.className = 'close-box';
    close.setAttribute('aria-label', 'Close');
    close.textContent = '\u00d7';
    bar.append(name, close);
    var body = document.createElement('div');
    body.className = 'message-body';
    var text = document.createElement('p');
    text.id = 'message-box-text';
    text.textContent = prompt;
    var ok = document.createElement('button');
    ok.type = 'button';
    ok.className = 'push default-look';
    ok.textContent = 'OK';
    body.append(text, ok);
    box.append(bar, body);
    veil.append(box);
    // The frontmost window comes first for a screen reader too.
    desktop.parentNode.insertBefore(veil, desktop);
    this.box = {veil: veil, ok: ok, close: close, previous: previous};
    ok.focus();
  },

  boxKey: function (e) {
    var box = this.box;
    if (e.key === 'Enter' || e.key === 'Escape' || (e.altKey && e.key === 'F4')) {
      e.preventDefault();
      this.dismissBox();
    } else if (e.key === 'Tab' || e.key === 'F6') {
      // Round the box's two buttons: the keyboard stays in the box until it is dismissed.
      e.preventDefault();
      (document.activeElement === box.ok ? box.close : box.ok).focus();
    }
  },

  dismissBox: function () {
    var box = this.box;
    if (!box) return;
    this.box = null;
    box.veil.remove();
    this.desktop().inert = false;
    this.taskbar().inert = false;
    if (box.previous && box.previous.isConnected && box.previous.focus) box.previous.focus();
    var waiting = false;
    try {
      waiting = this.module['_zoddle_web_resume']() === this.codes.delivered.awaitsMessageBox;
    } finally {
      this.busy = waiting && !this.failed;
    }
    if (!this.busy) this.handOver();
  },

  // The keyboard never leaves a message box that is up.
  onFocus: function (e) {
    if (!this.ready) return;
    var target = e.target instanceof Element ? e.target : null;
    if (this.box) {
      if (!target || !this.box.veil.contains(target)) this.box.ok.focus();
      return;
    }
    var frame = target && target.closest('#desktop .window');
    if (!frame) return;
    var slot = +frame.dataset.slot;
    this.active = slot;
    if (!target.closest('.titlebar')) {
      var w = this.windows[slot];
      var index = this.indexOf(slot, target);
      if (index >= 0) w.lastFocus = index;
      this.showDefaultLook(slot, index);
    }
    this.markActive();
  },

  // Every window goes; the page says so and offers a fresh start.
  end: function () {
    this.ended = true;
    this.drag = null;
    for (var i = 0; i < this.windows.length; ++i) if (this.windows[i]) this.windows[i].frame.remove();
    this.taskbar().replaceChildren();
    var notice = document.getElementById('ended');
    notice.hidden = false;
    document.getElementById('start-again').focus();
  }
};

// A text box holds as much as the desktops' boxes do (its maxlength), counted as they count: a line
// break is two units (CR LF), where the browser's own limit counts it one. What a typing, a paste or a drop
// would put past that is cut here to its longest start that fits, a line break never in half.
ZoddleDesktop.textUnits = function (text) {
  var lines = text.match(/\r\n|\r|\n/g);
  return text.replace(/\r\n/g, '\n').length + (lines ? lines.length : 0);
};
ZoddleDesktop.onBeforeInput = function (e) {
  var box = e.target;
  if (!(box instanceof HTMLTextAreaElement) || box.readOnly || box.maxLength < 0 || e.inputType.indexOf('insert') !== 0) return;
  var data = e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph' ? '\n' :
             e.data !== null ? e.data : e.dataTransfer ? e.dataTransfer.getData('text/plain') : null;
  if (data === null) return;
  data = data.replace(/\r\n?/g, '\n');
  var start = box.selectionStart, end = box.selectionEnd;
  var room = box.maxLength - (this.textUnits(box.value) - this.textUnits(box.value.slice(start, end)));
  var taken = 0;
  for (var i = 0; i < data.length;) {
    var code = data.charCodeAt(i);
    var step = code >= 0xD800 && code <= 0xDBFF && i + 1 < data.length ? 2 : 1;
    var units = data[i] === '\n' ? 2 : step;
    if (units > room) break;
    room -= units;
    i += step;
    taken = i;
  }
  if (taken === data.length) return;
  e.preventDefault();
  if (taken === 0) return;
  box.setRangeText(data.slice(0, taken), start, end, 'end');
  box.dispatchEvent(new InputEvent('input', {inputType: e.inputType, data: data.slice(0, taken), bubbles: true}));
};

(function () {
  var d = ZoddleDesktop;
  // "a click on Options in Zoddle": what the user did, and to what.
  var describe = function (e) {
    var target = e.target instanceof Element ? e.target : null;
    var on = target && target.closest('[data-index], .close-box, .task, button');
    var frame = target && target.closest('#desktop .window');
    var name = function (element) {
      var caption = element.querySelector('.caption, legend, .title, span');
      return (element.getAttribute('aria-label') || (caption || element).textContent || '').trim();
    };
    var what = !on ? '' : on.classList.contains('task') ? ' on the taskbar button "' + name(on) + '"' :
               on.classList.contains('close-box') ? ' on the close box' : ' on "' + name(on) + '"';
    return 'a ' + e.type + what + (frame ? ' in "' + name(frame.querySelector('.titlebar')) + '"' : '');
  };
  var listen = function (type, fn, capture) {
    document.addEventListener(type, d.guard(function (e) { fn.call(d, e); }, describe), capture);
  };
  listen('mousedown', d.onPress, true);
  listen('pointerdown', d.onPointerDown, true);
  listen('pointermove', d.onPointerMove, true);
  listen('pointerup', d.onPointerUp, true);
  listen('pointercancel', d.onPointerUp, true);
  listen('keydown', d.onKey, true);
  listen('focusin', d.onFocus, false);
  listen('click', d.onClick, false);
  listen('dblclick', d.onDoubleClick, false);
  listen('beforeinput', d.onBeforeInput, true);
  Module['instantiateWasm'] = function (imports, receive) { return d.load(imports, receive); };
})();
