// What the driver reads back from the page: only what a user sees there (the elements as laid out and
// drawn), never the program's tables. Loaded into the page by the driver after each start.
window.__probe = {
  win: function (name) { return document.getElementById(name); },
  control: function (win, name) { return document.getElementById(win + '-' + name); },
  slotOf: function (name) {
    var w = ZoddleDesktop.windows;
    for (var i = 0; i < w.length; ++i) if (w[i] && w[i].name === name) return i;
    return -1;
  },
  rect: function (element) {
    var r = element.getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height};
  },
  shown: function (element) {
    for (var node = element; node && node !== document.body; node = node.parentNode)
      if (node.hidden || getComputedStyle(node).display === 'none') return false;
    return !!element && element.isConnected;
  },
  // The centre of a control as the user aims at it; for an option or check box, its caption.
  aim: function (win, name) {
    var element = name ? this.control(win, name) : this.win(win);
    if (!element || !this.shown(element)) return null;
    var r = element.getBoundingClientRect();
    var frame = this.win(win) || element;
    // The centre if the window is not covered there by another one; else the first uncovered point of
    // a grid over the control; null when another window covers all of it.
    var fractions = [0.5, 0.25, 0.75, 0.1, 0.9];
    for (var i = 0; i < fractions.length; ++i)
      for (var j = 0; j < fractions.length; ++j) {
        var x = r.left + r.width * fractions[j], y = r.top + r.height * fractions[i];
        var hit = document.elementFromPoint(x, y);
        if (hit && (frame.contains(hit) || element.contains(hit))) return {x: x, y: y};
      }
    return {x: r.left + r.width / 2, y: r.top + r.height / 2, covered: true};
  },
  // A point of the title bar that no other window covers (not on the close box), or null.
  titleAim: function (win) {
    var frame = this.win(win);
    if (!frame || !this.shown(frame)) return null;
    var r = frame.querySelector('.titlebar').getBoundingClientRect();
    for (var x = r.left + 4; x < r.right - 24; x += 8) {
      var hit = document.elementFromPoint(x, r.top + r.height / 2);
      if (hit && frame.contains(hit)) return {x: x, y: r.top + r.height / 2};
    }
    return null;
  },
  // Every control shown now, by "window.control", with its centre.
  allAims: function () {
    var aims = {};
    var self = this;
    document.querySelectorAll('#desktop .window').forEach(function (frame) {
      frame.querySelectorAll('[data-index]').forEach(function (element) {
        var name = element.id.substring(frame.id.length + 1);
        var at = self.aim(frame.id, name);
        if (at) aims[frame.id + '.' + name] = at;
      });
    });
    return aims;
  },
  clientRect: function (win) {
    var r = this.win(win).querySelector('.client').getBoundingClientRect();
    return {x: Math.round(r.left), y: Math.round(r.top), width: Math.round(r.width), height: Math.round(r.height)};
  },
  controlRect: function (win, name) {
    var client = this.win(win).querySelector('.client').getBoundingClientRect();
    var r = this.control(win, name).getBoundingClientRect();
    return {x: Math.round(r.left - client.left), y: Math.round(r.top - client.top), width: Math.round(r.width),
            height: Math.round(r.height)};
  },
  caption: function (win, name) {
    if (!name) return this.win(win).querySelector('.title').textContent;
    var element = this.control(win, name);
    var caption = element.querySelector('.caption, legend');
    return (caption || element).textContent;
  },
  focused: function (win) {
    var frame = this.win(win);
    var node = document.activeElement;
    if (!frame) return '';
    if (!node || !frame.contains(node)) {
      // Not the window with the keyboard: the control that has the focus in it, and gets the keys once
      // the window is active again.
      var w = ZoddleDesktop.windows[this.slotOf(win)];
      var kept = w && w.lastFocus >= 0 ? w.controls[w.lastFocus] : null;
      return kept ? kept.id.substring(win.length + 1) : '';
    }
    for (; node && node !== frame; node = node.parentNode)
      if (node.id && node.id.indexOf(win + '-') === 0 && node.dataset.index !== undefined)
        return node.id.substring(win.length + 1);
    return '';
  },
  // The push buttons drawn with the default frame (a solid black outline around the button), by name.
  defaultLook: function (win) {
    var names = [];
    this.win(win).querySelectorAll('.client button').forEach(function (button) {
      var style = getComputedStyle(button);
      if (style.outlineStyle === 'solid' && parseFloat(style.outlineWidth) >= 1 && style.outlineColor === 'rgb(0, 0, 0)')
        names.push(button.id.substring(win.length + 1));
    });
    return names.join(',');
  },
  // How many rows the text box lays its text out in: each line of it set in a copy of the box's text
  // area (the same font, width, tab stops and wrapping), its height in rows of the box's line height.
  textRows: function (win, name) {
    var box = this.control(win, name);
    var style = getComputedStyle(box);
    var copy = document.createElement('div');
    ['fontFamily', 'fontSize', 'fontWeight', 'fontStyle', 'letterSpacing', 'wordSpacing', 'lineHeight', 'tabSize',
     'whiteSpace', 'overflowWrap', 'wordBreak', 'textRendering', 'fontKerning'].forEach(function (p) {
      copy.style[p] = style[p];
    });
    var inside = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    copy.style.width = inside + 'px';
    copy.style.position = 'absolute';
    copy.style.visibility = 'hidden';
    copy.style.left = '0';
    copy.style.top = '0';
    var row = document.createElement('div');
    row.textContent = 'X';
    copy.append(row);
    document.body.append(copy);
    var rowHeight = row.getBoundingClientRect().height;
    var rows = 0;
    box.value.split('\n').forEach(function (line) {
      row.textContent = line === '' ? 'X' : line;
      rows += Math.round(row.getBoundingClientRect().height / rowHeight);
    });
    copy.remove();
    return rows;
  },
  value: function (win, name) {
    var input = this.control(win, name).querySelector('input');
    if (input.type === 'radio') return input.checked ? -1 : 0;
    return input.indeterminate ? 2 : input.checked ? 1 : 0;
  },
  text: function (win, name) {
    return this.control(win, name).value.split('\n').join('\r\n');
  },
  // The box that is up, if any: its title, prompt, buttons, whether it shows a picture, and whether it
  // blocks the program's windows (the page under it takes no input).
  box: function () {
    var veil = document.querySelector('.modal-veil');
    if (!veil) return null;
    var box = veil.querySelector('[role=alertdialog]');
    var buttons = [];
    box.querySelectorAll('.message-body button').forEach(function (b) { buttons.push(b.textContent); });
    var covered = true;
    document.querySelectorAll('#desktop .window').forEach(function (w) {
      if (w.hidden) return;
      var r = w.getBoundingClientRect();
      var hit = document.elementFromPoint(r.left + 4, r.top + 4);
      if (hit && w.contains(hit)) covered = false;
    });
    return {title: box.querySelector('.title').textContent, text: box.querySelector('p').textContent,
            buttons: buttons, hasIcon: !!box.querySelector('img, svg, canvas'),
            modal: covered && document.getElementById('desktop').inert,
            ok: this.rect(box.querySelector('.message-body button'))};
  },
  idle: function () {
    return typeof ZoddleDesktop !== 'undefined' && (!ZoddleDesktop.busy || !!document.querySelector('.modal-veil'));
  },
  // Why the caption would be clipped, in the browser's own text metrics and the page's font.
  fit: function (win, name) {
    var element = this.control(win, name);
    if (!element) return 'missing';
    var style = getComputedStyle(element);
    var family = style.fontFamily;
    var carried = Array.from(document.fonts).filter(function (face) {
      return face.family.replace(/"/g, '') === 'Zoddle Sans Serif' && face.status === 'loaded';
    });
    if (carried.length === 0 || family.indexOf('Zoddle Sans Serif') < 0)
      return 'not in the font the page carries: ' + family;
    var caption = element.querySelector('.caption, legend');
    var range = document.createRange();
    var box = element.getBoundingClientRect();
    if (element.classList.contains('label')) {
      if (element.scrollHeight > element.clientHeight) return 'needs ' + element.scrollHeight + ' px high, has ' + element.clientHeight;
      if (element.scrollWidth > element.clientWidth) return 'needs ' + element.scrollWidth + ' px, has ' + element.clientWidth;
      return '';
    }
    if (!caption || caption.textContent === '') return '';
    range.selectNodeContents(caption);
    var used = range.getBoundingClientRect();
    var right = box.right, left = box.left;
    if (element.classList.contains('push')) { right -= 4; left += 4; }
    if (element.classList.contains('frame')) right -= 2;
    if (used.left < left - 0.5 || used.right > right + 0.5)
      return 'needs ' + Math.ceil(used.width) + ' px, has ' + Math.floor(right - used.left);
    if (used.top < box.top - 0.5 || used.bottom > box.bottom + 0.5)
      return 'needs ' + Math.ceil(used.height) + ' px high, has ' + Math.floor(box.height);
    return '';
  },
  // The window's icon as the title bar has it, drawn at 32 x 32: one pixel as 0xAARRGGBB.
  iconPixel: function (win, x, y) {
    var img = this.win(win).querySelector('.window-icon');
    var canvas = document.createElement('canvas');
    canvas.width = 32;
    canvas.height = 32;
    var context = canvas.getContext('2d');
    context.drawImage(img, 0, 0, 32, 32);
    var p = context.getImageData(x, y, 1, 1).data;
    return ((p[3] << 24) | (p[0] << 16) | (p[1] << 8) | p[2]) >>> 0;
  },
  // Puts a control above every other control of its window (up), or back where it was.
  lift: function (win, name, up) {
    var element = this.control(win, name);
    if (up) {
      element.dataset.stacking = element.style.zIndex;
      element.style.zIndex = '100000';
    } else if (element.dataset.stacking !== undefined) {
      element.style.zIndex = element.dataset.stacking;
      delete element.dataset.stacking;
    }
    return true;
  },
  // The inside of a picture box (within its border), in page pixels.
  pictureInside: function (win, name) {
    var element = this.control(win, name);
    var r = element.getBoundingClientRect();
    var style = getComputedStyle(element);
    var left = parseFloat(style.borderLeftWidth), top = parseFloat(style.borderTopWidth);
    return {x: r.left + left, y: r.top + top, width: element.clientWidth, height: element.clientHeight};
  }
};
