// The page as a desktop: window frames with a title bar and a close box, the taskbar strip at the foot
// of the page, modal message boxes, and the page that says the program has ended. The program's own
// rules (which control a key moves to, what Enter clicks, what a click runs) stay in the C++ side; this
// only draws the chrome and hands the user's input over.
var ZoddleDesktop = {
  windows: [],        // per slot: {frame, client, title, controls: [], slot, name, minimized, taskbar}
  stack: [],          // slots, topmost last
  busy: false,        // a handler is running (or waits in a message box): no further input reaches it
  ended: false,
  active: -1,
  module: null,

  desktop: function () { return document.getElementById('desktop'); },

  deliver: function (slot, index, event) {
    if (this.busy || this.ended) return;
    this.busy = true;
    var self = this;
    var done = function () { self.busy = false; };
    var result = this.module.ccall('zoddle_web_deliver', null, ['number', 'number', 'number'], [slot, index, event],
                                   {async: true});
    if (result && typeof result.then === 'function') result.then(done, done); else done();
  },

  createWindow: function (slot, name, caption, x, y, width, height, inTaskbar, iconUrl) {
    var self = this;
    var frame = document.createElement('div');
    frame.className = 'window';
    frame.id = name;
    frame.hidden = true;
    frame.tabIndex = -1;  // holds the keyboard when no control of it can
    frame.setAttribute('role', 'dialog');
    frame.setAttribute('aria-labelledby', name + '-title');
    var bar = document.createElement('div');
    bar.className = 'titlebar';
    var icon = document.createElement('img');
    icon.className = 'window-icon';
    icon.src = iconUrl;
    icon.alt = '';
    icon.width = 16;
    icon.height = 16;
    var title = document.createElement('span');
    title.className = 'title';
    title.id = name + '-title';
    title.textContent = caption;
    var close = document.createElement('button');
    close.className = 'close-box';
    close.id = name + '-close';
    close.tabIndex = -1;
    close.setAttribute('aria-label', 'Close');
    close.textContent = '\u00d7';
    close.addEventListener('click', function (e) {
      e.preventDefault();
      self.deliver(slot, -1, 2);
    });
    bar.append(icon, title, close);
    var client = document.createElement('div');
    client.className = 'client';
    client.style.width = width + 'px';
    client.style.height = height + 'px';
    frame.append(bar, client);
    frame.addEventListener('mousedown', function (e) {
      self.raise(slot);
      // A press on anything that takes no focus (title bar, label, frame, the window's own surface)
      // activates the window and leaves its focus where it was.
      var control = self.controlOf(slot, e.target);
      if (!control || control.classList.contains('label') || control.classList.contains('frame')) {
        if (e.target.closest('.close-box')) return;
        e.preventDefault();
        self.active = slot;
        self.focusWindow(slot);
        self.markActive();
      }
    }, true);
    frame.addEventListener('focusin', function (e) {
      self.active = slot;
      var w = self.windows[slot];
      var index = w.controls.indexOf(self.controlOf(slot, e.target));
      if (index >= 0) w.lastFocus = index;
      self.showDefaultLook(slot, index);
      self.markActive();
    });
    frame.addEventListener('keydown', function (e) { self.key(slot, e); }, true);
    this.desktop().append(frame);
    var w = {frame: frame, client: client, title: title, controls: [], slot: slot, name: name,
             minimized: false, inTaskbar: !!inTaskbar, taskbar: null, lastFocus: -1, defaultLooks: []};
    this.windows[slot] = w;
    // Place the client area where the description puts it: the frame's border and title bar lie around it.
    frame.hidden = false;
    frame.style.visibility = 'hidden';
    var clientBox = client.getBoundingClientRect(), frameBox = frame.getBoundingClientRect();
    frame.style.left = (x - (clientBox.left - frameBox.left)) + 'px';
    frame.style.top = (y - (clientBox.top - frameBox.top)) + 'px';
    frame.hidden = true;
    frame.style.visibility = '';
    if (inTaskbar) {
      var button = document.createElement('button');
      button.className = 'task';
      button.id = name + '-task';
      button.hidden = true;
      button.tabIndex = -1;
      var taskIcon = icon.cloneNode();
      var label = document.createElement('span');
      label.textContent = caption;
      button.append(taskIcon, label);
      button.addEventListener('click', function () { self.restore(slot); });
      document.getElementById('taskbar').append(button);
      w.taskbar = button;
    }
  },

  // kind: the program's control kinds in order (push button, label, frame, picture box, text box, option
  // button, check box). The element is placed, stacked and named for assistive technology.
  createControl: function (slot, index, kind, container, x, y, width, height, stacking, caption, text, value,
                           isDefault, backColor, borderStyle, alignment, locked, maxLength, pictureUrl,
                           pictureText, groupName, windowTitle) {
    var w = ZoddleDesktop.windows[slot];
    var element;
    var labelled = function (type) {
      var label = document.createElement('label');
      var input = document.createElement('input');
      input.type = type;
      var span = document.createElement('span');
      span.className = 'caption';
      span.textContent = caption;
      label.append(input, span);
      return label;
    };
    switch (kind) {
      case 0:
        element = document.createElement('button');
        element.type = 'button';
        element.className = 'push';
        var face = document.createElement('span');
        face.className = 'caption';
        face.textContent = caption;
        element.append(face);
        if (isDefault) element.classList.add('default');
        if (backColor) element.style.backgroundColor = backColor;
        element.addEventListener('click', function () { ZoddleDesktop.deliver(slot, index, 0); });
        break;
      case 1:
        element = document.createElement('div');
        element.className = 'label';
        element.textContent = caption;
        element.style.textAlign = ['left', 'right', 'center'][alignment];
        if (borderStyle === 1) element.classList.add('single-border');
        if (backColor) element.style.backgroundColor = backColor;
        break;
      case 2:
        element = document.createElement('fieldset');
        element.className = 'frame';
        var legend = document.createElement('legend');
        legend.textContent = caption;
        element.append(legend);
        break;
      case 3:
        element = document.createElement('div');
        element.className = 'picture';
        element.tabIndex = 0;
        element.setAttribute('role', 'img');
        element.setAttribute('aria-label', pictureText);
        if (backColor) element.style.backgroundColor = backColor;
        var url = pictureUrl;
        if (url) {
          var img = document.createElement('img');
          img.src = url;
          img.alt = '';
          img.draggable = false;
          element.append(img);
        }
        element.addEventListener('dblclick', function (e) {
          if (e.button === 0) ZoddleDesktop.deliver(slot, index, 1);
        });
        element.addEventListener('mousedown', function () { element.focus(); });
        break;
      case 4:
        element = document.createElement('textarea');
        element.className = 'text';
        element.value = text.split('\r\n').join('\n');
        element.spellcheck = false;
        element.readOnly = !!locked;
        if (maxLength > 0) element.maxLength = maxLength;
        // No label names a text box here; the window it fills does.
        element.setAttribute('aria-label', windowTitle);
        element.setSelectionRange(0, 0);
        break;
      case 5:
        element = labelled('radio');
        element.className = 'option';
        element.firstChild.name = groupName;
        element.firstChild.checked = value === -1;
        break;
      case 6:
        element = labelled('checkbox');
        element.className = 'check';
        element.firstChild.checked = value === 1;
        element.firstChild.indeterminate = value === 2;
        break;
    }
    element.dataset.index = String(index);
    element.style.left = x + 'px';
    element.style.top = y + 'px';
    element.style.width = width + 'px';
    element.style.height = height + 'px';
    element.style.zIndex = String(stacking);
    w.controls[index] = element;
    (container < 0 ? w.client : w.controls[container]).append(element);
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
    for (var i = 0; i < this.stack.length; ++i) this.windows[this.stack[i]].frame.style.zIndex = String(10 + i);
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
    this.raise(slot);
    this.active = slot;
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
    w.frame.hidden = true;
    w.minimized = false;
    this.updateTaskbar(slot);
    if (this.active === slot) this.activateTopmost();
    this.markActive();
  },

  minimize: function (slot) {
    var w = this.windows[slot];
    w.frame.hidden = true;
    w.minimized = true;
    this.updateTaskbar(slot);
    if (this.active === slot) this.activateTopmost();
    this.markActive();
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
    if (!enabled && document.activeElement && w.frame.contains(document.activeElement)) {
      var index = w.controls.indexOf(this.controlOf(slot, document.activeElement));
      if (index >= 0) w.lastFocus = index;
    }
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

  // Tab, Shift+Tab, the arrows, Enter and Escape are the program's; C++ answers what they do.
  key: function (slot, e) {
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    var code = {Tab: 1, Enter: 2, Escape: 3, ArrowLeft: 4, ArrowUp: 5, ArrowRight: 6, ArrowDown: 7}[e.key];
    if (!code) return;
    var w = this.windows[slot];
    var index = w.controls.indexOf(this.controlOf(slot, e.target));
    if (this.busy || this.ended) { e.preventDefault(); return; }
    var answer = this.module.ccall('zoddle_web_key', 'number', ['number', 'number', 'number', 'number'],
                                   [slot, index, code, e.shiftKey ? 1 : 0]);
    var action = answer >> 16, target = (answer & 0xffff) - 1;
    if (action === 0) return;  // the control's own behaviour
    e.preventDefault();
    e.stopPropagation();
    if (action === 2 && target >= 0) this.focusTarget(w.controls[target]).focus();
    if (action === 3 && target >= 0) this.deliver(slot, target, 0);
    if (action === 4 && target >= 0) {
      var input = this.focusTarget(w.controls[target]);
      input.focus();
      input.checked = true;
    }
  },

  // A modal box over the whole page: the title, the prompt, one OK button and no icon. Resolves when the
  // user dismisses it.
  messageBox: function (prompt, title) {
    var self = this;
    return new Promise(function (resolve) {
      var previous = document.activeElement;
      var desktop = self.desktop();
      desktop.inert = true;
      document.getElementById('taskbar').inert = true;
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
      close.className = 'close-box';
      close.tabIndex = -1;
      close.setAttribute('aria-label', 'Close');
      close.textContent = '\u00d7';
      bar.append(name, close);
      var body = document.createElement('div');
      body.className = 'message-body';
      var text = document.createElement('p');
      text.id = 'message-box-text';
      text.textContent = prompt;
      var ok = document.createElement('button');
      ok.className = 'push default-look';
      ok.textContent = 'OK';
      body.append(text, ok);
      box.append(bar, body);
      veil.append(box);
      document.body.append(veil);
      var done = function () {
        veil.remove();
        desktop.inert = false;
        document.getElementById('taskbar').inert = false;
        if (previous && previous.focus) previous.focus();
        resolve();
      };
      ok.addEventListener('click', done);
      close.addEventListener('click', done);
      box.addEventListener('keydown', function (e) {
        if (e.key === 'Enter' || e.key === 'Escape') { e.preventDefault(); done(); }
        if (e.key === 'Tab') { e.preventDefault(); ok.focus(); }
      });
      ok.focus();
    });
  },

  // Every window goes; the page says so and offers a fresh start.
  end: function () {
    this.ended = true;
    for (var i = 0; i < this.windows.length; ++i) if (this.windows[i]) this.windows[i].frame.remove();
    document.getElementById('taskbar').replaceChildren();
    var notice = document.getElementById('ended');
    notice.hidden = false;
    document.getElementById('start-again').focus();
  }
};

// A press on the bare desktop or on a disabled window does nothing: in particular the focus stays in
// the window that has it.
document.addEventListener('mousedown', function (e) {
  var target = e.target instanceof Element ? e.target : null;
  if (target && target.closest('#taskbar, #ended, .modal-veil')) return;
  var frame = target && target.closest('#desktop .window');
  if (!frame || frame.inert) e.preventDefault();
}, true);
