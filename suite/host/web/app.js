// The browser side of erp-host web: draws the session's control tree and sends
// the user's actions back as events. The server owns every control; the browser
// keeps only what the user typed and has not yet seen acknowledged.
'use strict';

(() => {
  const SEQ_KEY = 'erp-host.seq';
  const SESSION_KEY = 'erp-host.session';
  // Mouse moves wait while this many events are still unanswered.
  const MAX_UNANSWERED = 8;
  const FORM_BORDER = 2;
  const FORM_FRAME = 4;
  const TITLE_HEIGHT = 19;
  const MENU_HEIGHT = 19;

  // Platform virtual key codes (KeyCodes.h) of the browser's key names.
  const NAMED_KEYS = {
    Backspace: 0x08, Tab: 0x09, Clear: 0x0c, Enter: 0x0d, Shift: 0x10, Control: 0x11, Alt: 0x12,
    Pause: 0x13, CapsLock: 0x14, Escape: 0x1b, ' ': 0x20, PageUp: 0x21, PageDown: 0x22, End: 0x23,
    Home: 0x24, ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, Insert: 0x2d,
    Delete: 0x2e, ContextMenu: 0x5d, NumLock: 0x90, ScrollLock: 0x91,
  };
  const CODE_KEYS = { NumpadMultiply: 0x6a, NumpadAdd: 0x6b, NumpadSubtract: 0x6d, NumpadDecimal: 0x6e, NumpadDivide: 0x6f };

  function virtualKey(e) {
    if (/^F([1-9]|1[0-2])$/.test(e.key)) return 0x6f + Number(e.key.slice(1));
    if (/^Key[A-Z]$/.test(e.code)) return e.code.charCodeAt(3);
    if (/^Digit[0-9]$/.test(e.code)) return e.code.charCodeAt(5);
    if (/^Numpad[0-9]$/.test(e.code)) return 0x60 + Number(e.code.slice(6));
    if (CODE_KEYS[e.code]) return CODE_KEYS[e.code];
    return NAMED_KEYS[e.key] || 0;
  }

  function shiftState(e) {
    const shift = [];
    if (e.shiftKey) shift.push('shift');
    if (e.ctrlKey) shift.push('ctrl');
    if (e.altKey) shift.push('alt');
    return shift;
  }

  // Positions in the platform count code points; the browser counts UTF-16 units.
  const codePoints = (text) => Array.from(text).length;
  const unitsOf = (text, points) => Array.from(text).slice(0, points).join('').length;

  function el(tag, className, parent) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (parent) parent.appendChild(node);
    return node;
  }

  // A caption with its accelerator: "&File" underlines F, "&&" is a plain &.
  function setCaption(target, caption) {
    target.textContent = '';
    const text = caption || '';
    let plain = '';
    for (let i = 0; i < text.length; i++) {
      if (text[i] === '&' && i + 1 < text.length) {
        i++;
        if (text[i] !== '&') {
          target.append(plain);
          plain = '';
          el('span', 'u', target).textContent = text[i];
          continue;
        }
      }
      plain += text[i];
    }
    target.append(plain);
  }
  const plainCaption = (caption) => (caption || '').replace(/&(.)/g, '$1');

  // The edit mask language of masked edits: "mask;save-literals;blank".
  class EditMask {
    constructor(text) {
      const fields = text.split(';');
      const hasBlank = fields.length >= 3 && fields[fields.length - 1].length === 1;
      const maskText = hasBlank ? fields.slice(0, -2).join(';') : fields.length >= 2 ? fields.slice(0, -1).join(';') : text;
      this.blank = hasBlank ? fields[fields.length - 1] : '_';
      this.positions = [];
      let upper = 0;
      const chars = Array.from(maskText);
      for (let i = 0; i < chars.length; i++) {
        const c = chars[i];
        if (c === '\\' && i + 1 < chars.length) this.positions.push({ literal: chars[++i] });
        else if (c === '>' ) upper = chars[i + 1] === '<' ? (i++, 0) : 1;
        else if (c === '<') upper = -1;
        else if (c === '!') continue;
        else if ('LlAaCc09#'.includes(c)) this.positions.push({ kind: c, upper });
        else this.positions.push({ literal: c });
      }
    }
    accepts(pos, ch) {
      const kind = this.positions[pos].kind;
      const digit = /[0-9]/.test(ch);
      const letter = /[A-Za-z]/.test(ch) || ch.codePointAt(0) >= 0x80;
      switch (kind) {
        case 'L': case 'l': return letter;
        case 'A': case 'a': return letter || digit;
        case '0': case '9': return digit;
        case '#': return digit || ch === '+' || ch === '-';
        default: return true;
      }
    }
    applyCase(pos, ch) {
      const upper = this.positions[pos].upper;
      return upper > 0 ? ch.toUpperCase() : upper < 0 ? ch.toLowerCase() : ch;
    }
    nextEditable(pos) {
      while (pos < this.positions.length && this.positions[pos].literal !== undefined) pos++;
      return pos;
    }
    empty() { return this.positions.map((p) => (p.literal !== undefined ? p.literal : this.blank)); }
    // Any text laid into the positions: literals kept, each input character
    // in the next position that takes it, the rest blank.
    conform(text) {
      const out = this.empty();
      const chars = Array.from(text);
      let pos = 0;
      for (const ch of chars) {
        if (pos >= out.length) break;
        if (this.positions[pos].literal !== undefined) {
          if (ch === this.positions[pos].literal) { pos++; continue; }
          pos = this.nextEditable(pos);
          if (pos >= out.length) break;
        }
        if (ch === this.blank || ch === ' ') { pos++; continue; }
        if (this.accepts(pos, ch)) out[pos++] = this.applyCase(pos - 1, ch);
      }
      return out.join('');
    }
    // Typed characters overwrite from the caret on; answers the new text and caret.
    overwrite(text, caret, typed) {
      const out = Array.from(this.conform(text));
      let pos = caret;
      for (const ch of Array.from(typed)) {
        pos = this.nextEditable(pos);
        if (pos >= out.length) break;
        if (!this.accepts(pos, ch)) continue;
        out[pos] = this.applyCase(pos, ch);
        pos++;
      }
      return { text: out.join(''), caret: this.nextEditable(pos) };
    }
    erase(text, from, to) {
      const out = Array.from(this.conform(text));
      for (let pos = from; pos < to && pos < out.length; pos++)
        if (this.positions[pos].literal === undefined) out[pos] = this.blank;
      return out.join('');
    }
  }

  class App {
    constructor() {
      this.desktop = document.getElementById('desktop');
      this.modalLayer = document.getElementById('modal-layer');
      this.popups = document.getElementById('popups');
      this.statusLine = document.getElementById('status-line');
      this.entries = new Map();
      this.forms = [];
      this.seq = Number(sessionStorage.getItem(SEQ_KEY) || 0);
      this.acked = this.seq;
      this.pendingText = new Map(); // control id -> seq of its last unacknowledged text event
      this.sent = [];               // without a connection: what would have been sent
      this.errors = [];
      this.focusId = null;
      this.modalId = null;
      this.settingFocus = false;
      this.drag = null;
      this.queuedMove = null;
      this.socket = null;
      this.listen();
    }

    // ---- connection ----

    connect() {
      const session = sessionStorage.getItem(SESSION_KEY);
      const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
      const query = session ? `?session=${encodeURIComponent(session)}` : '';
      const socket = new WebSocket(`${scheme}//${location.host}/ws${query}`);
      this.socket = socket;
      socket.onmessage = (m) => {
        try { this.receive(JSON.parse(m.data)); } catch (err) { this.showStatus(String(err)); throw err; }
      };
      socket.onopen = () => this.showStatus('');
      socket.onclose = () => {
        if (this.socket !== socket) return;
        this.showStatus('连接中断，正在重新连接…');
        setTimeout(() => this.connect(), 1000);
      };
    }

    send(message) {
      if (!this.socket) { this.sent.push(message); return; }
      if (this.socket.readyState === WebSocket.OPEN) this.socket.send(JSON.stringify(message));
    }

    event(id, name, fields) {
      this.seq += 1;
      sessionStorage.setItem(SEQ_KEY, String(this.seq));
      this.send({ type: 'event', seq: this.seq, id, event: name, ...fields });
      return this.seq;
    }

    showStatus(text) {
      this.statusLine.hidden = !text;
      this.statusLine.textContent = text;
    }

    receive(message) {
      switch (message.type) {
        case 'hello':
          sessionStorage.setItem(SESSION_KEY, message.session);
          break;
        case 'snapshot':
          this.snapshot(message);
          break;
        case 'update':
          this.update(message);
          break;
        case 'download':
          this.download(message);
          break;
        case 'error':
          this.errors.push(message.message);
          console.warn('erp-host:', message.message);
          break;
        default:
          break;
      }
    }

    download(message) {
      const link = el('a', '', document.body);
      link.href = message.url;
      link.download = message.name || '';
      link.click();
      link.remove();
    }

    // ---- the tree ----

    snapshot(message) {
      // A snapshot may stand in for updates the browser was too slow for.
      if (typeof message.ack === 'number') this.acked = Math.max(this.acked, message.ack);
      this.closePopups();
      this.desktop.textContent = '';
      this.entries.clear();
      this.forms = [];
      this.pendingText.clear();
      for (const form of message.forms || []) this.add(null, this.forms.length, form);
      this.finish(message);
    }

    update(message) {
      if (typeof message.ack === 'number') {
        this.acked = Math.max(this.acked, message.ack);
        for (const [id, seq] of this.pendingText) if (seq <= this.acked) this.pendingText.delete(id);
      }
      for (const id of message.removed || []) this.remove(id);
      for (const { parent, index, node } of message.added || []) this.add(parent, index, node);
      for (const change of message.changed || []) {
        const entry = this.entries.get(change.id);
        if (!entry) continue;
        Object.assign(entry.node, change);
        this.refresh(entry, change);
      }
      this.finish(message);
    }

    finish(message) {
      if ('modal' in message) this.modalId = message.modal;
      this.stackForms();
      if ('focus' in message && message.focus !== this.focusId) this.focus(message.focus);
    }

    add(parentId, index, node) {
      const parent = parentId === null || parentId === undefined ? null : this.entries.get(parentId);
      if (parentId !== null && parentId !== undefined && !parent) return;
      const { children, ...own } = node;
      const entry = { id: node.id, node: own, parent, kids: null, el: null, parts: {}, childIds: [] };
      const drawer = DRAWERS[own.kind] || DRAWERS.other;
      entry.drawer = drawer;
      entry.el = el('div', `ctl k-${drawer === DRAWERS.other ? 'other' : own.kind}`);
      entry.el.dataset.id = own.id;
      if (own.name) entry.el.dataset.name = own.name;
      entry.el.dataset.class = own.class || '';
      drawer.create(this, entry);
      if (!entry.kids) entry.kids = el('div', 'kids', entry.el);
      this.entries.set(entry.id, entry);

      const container = parent ? parent.kids : this.desktop;
      const siblings = parent ? parent.childIds : this.forms;
      const at = Math.max(0, Math.min(index ?? siblings.length, siblings.length));
      const before = siblings[at] !== undefined ? this.entries.get(siblings[at]) : null;
      container.insertBefore(entry.el, before ? before.el : null);
      siblings.splice(at, 0, entry.id);

      this.refresh(entry, own);
      for (const [i, child] of (children || []).entries()) this.add(entry.id, i, child);
      if (parent) parent.drawer.childAdded?.(this, parent, entry);
    }

    remove(id) {
      const entry = this.entries.get(id);
      if (!entry) return;
      for (const child of [...entry.childIds]) this.remove(child);
      const siblings = entry.parent ? entry.parent.childIds : this.forms;
      siblings.splice(siblings.indexOf(id), 1);
      entry.el.remove();
      this.entries.delete(id);
      this.pendingText.delete(id);
      if (this.drag && this.drag.id === id) this.drag = null;
    }

    refresh(entry, change) {
      const node = entry.node;
      const style = entry.el.style;
      if ('bounds' in change && node.bounds) {
        const [left, top, width, height] = node.bounds;
        Object.assign(style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
      }
      if ('visible' in change) entry.el.classList.toggle('hidden', node.visible === false);
      if ('enabled' in change) entry.el.classList.toggle('disabled', !this.enabled(entry));
      if ('hint' in change) entry.el.title = node.hint || '';
      if ('font' in change && node.font) applyFont(style, node.font);
      if ('color' in change && node.color && entry.drawer.paintsColor !== false) style.backgroundColor = node.color;
      entry.drawer.update(this, entry, change);
    }

    enabled(entry) {
      for (let e = entry; e; e = e.parent) if (e.node.enabled === false) return false;
      return true;
    }

    // Forms keep the server's order; the modal form and its layer go on top.
    stackForms() {
      let z = 1;
      for (const id of this.forms) {
        const form = this.entries.get(id);
        if (id !== this.modalId) form.el.style.zIndex = String(z++);
      }
      const modal = this.modalId !== null ? this.entries.get(this.modalId) : null;
      this.modalLayer.hidden = !modal;
      if (modal) {
        this.modalLayer.style.zIndex = String(z++);
        modal.el.style.zIndex = String(z++);
      }
    }

    activeForm() {
      const forms = this.forms.map((id) => this.entries.get(id));
      return this.entries.get(this.modalId) || forms.find((f) => f.node.active && f.node.visible !== false) || null;
    }

    focus(id) {
      this.focusId = id;
      const entry = id !== null ? this.entries.get(id) : null;
      const target = entry && (entry.parts.focus || entry.el);
      if (!target || !target.focus || document.activeElement === target) return;
      this.settingFocus = true;
      try { target.focus({ preventScroll: true }); } finally { this.settingFocus = false; }
    }

    // The user moved the focus into a control.
    focused(entry) {
      if (this.settingFocus || this.focusId === entry.id) return;
      this.focusId = entry.id;
      this.event(entry.id, 'focus');
    }

    // ---- edits: the whole text after every change ----

    textChanged(entry, text, caret) {
      entry.node.text = text;
      this.pendingText.set(entry.id, this.event(entry.id, 'text', { text, caret }));
    }

    // The server's text for an edit, unless the user's own typing is still on its way.
    showText(entry, field) {
      if (this.pendingText.has(entry.id) || entry.composing) return;
      const text = entry.node.text ?? '';
      if (field.value !== text) field.value = text;
    }

    // ---- input from the user ----

    entryOf(target) {
      const host = target && target.closest ? target.closest('[data-id]') : null;
      return host ? this.entries.get(Number(host.dataset.id)) : null;
    }

    listen() {
      document.addEventListener('keydown', (e) => this.key(e, 'keydown'), true);
      document.addEventListener('keyup', (e) => this.key(e, 'keyup'), true);
      document.addEventListener('mousedown', (e) => {
        if (!e.target.closest('.menu, .droplist')) this.closePopups();
      }, true);
      document.addEventListener('mousemove', (e) => this.dragMove(e));
      document.addEventListener('mouseup', (e) => this.dragEnd(e));
      window.addEventListener('blur', () => this.closePopups());
    }

    key(e, name) {
      if (e.isComposing || e.keyCode === 229) return;
      // Keys go where the focus is; a control the browser cannot focus keeps the
      // server's; with neither, the active form has them.
      const entry = this.entryOf(document.activeElement) || this.entries.get(this.focusId) || this.activeForm();
      if (!entry || !this.enabled(entry)) return;
      const vk = virtualKey(e);
      if (!vk || vk === 0x09) return; // the browser moves the focus itself and says so
      if (e.target.closest && e.target.closest('.menu, .droplist')) return;
      // A drop-down list has no text to type into: its keys go as keys.
      const editing = entry.drawer.edits && !entry.listOnly;
      // Keys that change an edit's text reach the server as its new text, not twice.
      // Their key-up is left out: the key-down may have opened a modal form that
      // the edit now sits behind.
      if (editing && (name === 'keyup' || !forwardsFromEdit(e, vk))) return;
      if ((entry.drawer.clicks || entry.drawer.checks) && vk === 0x20) return;
      if (vk >= 0x70 && vk <= 0x7b) e.preventDefault();
      this.event(entry.id, name, { key: vk, shift: shiftState(e) });
      if (name !== 'keydown') return;
      const ch = e.key === 'Enter' ? '\r' : e.key === 'Escape' ? '\x1b' : (!editing && !e.ctrlKey && !e.altKey && [...e.key].length === 1 ? e.key : '');
      if (ch) this.event(entry.id, 'keypress', { char: ch });
      if (e.key === 'Enter' && !(entry.drawer.multiline)) e.preventDefault();
    }

    // Mouse work on drawn pictures and lists: mousemove and mouseup go to the
    // control the button went down on (its capture), in its own coordinates.
    mouse(entry, e, name) {
      return this.pointEvent(entry, e, name, { button: e.button === 2 ? 'right' : 'left', shift: shiftState(e) });
    }

    // An event at a point of the control, in its client coordinates (a
    // form's: its client area's, scrolled or not).
    pointEvent(entry, e, name, fields = {}) {
      const area = entry.node.kind === 'form' ? entry.kids : entry.el;
      const box = area.getBoundingClientRect();
      const scrolled = area === entry.kids ? [area.scrollLeft, area.scrollTop] : [0, 0];
      const x = Math.round(e.clientX - box.left - area.clientLeft + scrolled[0]);
      const y = Math.round(e.clientY - box.top - area.clientTop + scrolled[1]);
      return this.event(entry.id, name, { x, y, ...fields });
    }

    // While the platform designs a form, the mouse over it is the form's: its
    // controls move under the pointer and a drag from a tool window ends on it.
    designedForm(entry) {
      let form = entry;
      while (form.parent) form = form.parent;
      return form.node.designing ? form : null;
    }

    dragStart(entry, e) {
      if (e.button !== 0 && e.button !== 2) return;
      if (!this.enabled(entry)) return;
      entry = this.designedForm(entry) || entry;
      this.drag = { id: entry.id, button: e.button };
      this.mouse(entry, e, 'mousedown');
    }

    dragMove(e) {
      if (!this.drag) return;
      const entry = this.entries.get(this.drag.id);
      if (!entry) { this.drag = null; return; }
      // One move per frame at most: the newest position wins.
      this.queuedMove = e;
      if (this.moveScheduled) return;
      this.moveScheduled = true;
      requestAnimationFrame(() => {
        this.moveScheduled = false;
        const move = this.queuedMove;
        this.queuedMove = null;
        if (move && this.drag && this.seq - this.acked < MAX_UNANSWERED) this.mouse(this.dropTarget(entry, move), move, 'mousemove');
      });
    }

    dragEnd(e) {
      if (!this.drag) return;
      const entry = this.entries.get(this.drag.id);
      this.drag = null;
      this.queuedMove = null;
      if (entry) this.mouse(this.dropTarget(entry, e), e, 'mouseup');
    }

    // A drag from a designer's tool window goes to the designed form once over
    // it (its client area may be scrolled here, never on the server).
    dropTarget(source, e) {
      if (!source.node.dragMode) return source;
      const under = this.entryOf(document.elementFromPoint(e.clientX, e.clientY));
      return (under && this.designedForm(under)) || source;
    }

    // ---- pop-ups: menus and drop-down lists ----

    closePopups() { this.popups.textContent = ''; }

    showMenu(entry, items, x, y, level = 0) {
      if (level === 0) this.closePopups();
      const menu = el('div', 'menu', this.popups);
      menu.dataset.owner = entry.id;
      for (const item of items || []) {
        if (item.visible === false) continue;
        if (item.caption === '-') { el('div', 'separator', menu); continue; }
        const row = el('div', 'item', menu);
        row.dataset.item = item.id;
        setCaption(el('span', 'caption', row), item.caption);
        if (item.shortcut) el('span', 'shortcut', row).textContent = shortcutText(item.shortcut);
        row.classList.toggle('disabled', item.enabled === false);
        row.classList.toggle('checked', !!item.checked);
        const sub = (item.items || []).length > 0;
        row.classList.toggle('sub', sub);
        row.addEventListener('mouseenter', () => {
          while (this.popups.children.length > level + 1) this.popups.lastChild.remove();
          if (sub && item.enabled !== false) {
            const box = row.getBoundingClientRect();
            this.showMenu(entry, item.items, box.right - 2, box.top - 3, level + 1);
          }
        });
        row.addEventListener('click', () => {
          if (sub || item.enabled === false) return;
          this.closePopups();
          this.event(entry.id, 'menu', { item: item.id });
        });
      }
      placePopup(menu, x, y);
      return menu;
    }

    // A pop-up menu the server changed while it was shown (its pop-up handler
    // runs when the right button goes up) is shown again as it is now.
    refreshMenu(entry) {
      const shown = this.popups.firstChild;
      if (!shown || !shown.classList.contains('menu') || Number(shown.dataset.owner) !== entry.id) return;
      const box = shown.getBoundingClientRect();
      this.showMenu(entry, entry.node.menu, box.left, box.top);
    }

    showDropList(entry, items, selected, anchor, onPick) {
      this.closePopups();
      const list = el('div', 'droplist', this.popups);
      list.dataset.owner = entry.id;
      const box = anchor.getBoundingClientRect();
      list.style.minWidth = `${box.width}px`;
      list.style.maxHeight = `${16 * Math.min(8, Math.max(items.length, 1)) + 2}px`;
      items.forEach((text, index) => {
        const row = el('div', index === selected ? 'selected' : '', list);
        row.dataset.index = index;
        row.textContent = text;
        row.addEventListener('click', () => { this.closePopups(); onPick(index); });
      });
      placePopup(list, box.left, box.bottom);
    }
  }

  // Keys an edit passes to the server: function keys, Enter, Escape, the
  // vertical arrows and paging, and combinations other than the clipboard's.
  function forwardsFromEdit(e, vk) {
    if (vk >= 0x70 && vk <= 0x7b) return true;
    if ([0x0d, 0x1b, 0x26, 0x28, 0x21, 0x22].includes(vk)) return true;
    if ((e.ctrlKey || e.altKey) && !['KeyA', 'KeyC', 'KeyV', 'KeyX', 'KeyY', 'KeyZ'].includes(e.code)) return vk > 0x2f;
    return false;
  }

  // A menu's shortcut: the platform's number (virtual key plus shift bits) or a text.
  function shortcutText(shortcut) {
    if (typeof shortcut !== 'number') return String(shortcut);
    const vk = shortcut & 0xff;
    const names = { 0x08: 'BkSp', 0x09: 'Tab', 0x0d: 'Enter', 0x1b: 'Esc', 0x20: 'Space', 0x21: 'PgUp', 0x22: 'PgDn',
      0x23: 'End', 0x24: 'Home', 0x25: 'Left', 0x26: 'Up', 0x27: 'Right', 0x28: 'Down', 0x2d: 'Ins', 0x2e: 'Del' };
    const key = vk >= 0x70 && vk <= 0x7b ? `F${vk - 0x6f}` : names[vk] || String.fromCharCode(vk);
    return `${shortcut & 0x2000 ? 'Shift+' : ''}${shortcut & 0x4000 ? 'Ctrl+' : ''}${shortcut & 0x8000 ? 'Alt+' : ''}${key}`;
  }

  function placePopup(popup, x, y) {
    popup.style.left = `${Math.max(0, Math.min(x, window.innerWidth - popup.offsetWidth))}px`;
    popup.style.top = `${Math.max(0, Math.min(y, window.innerHeight - popup.offsetHeight))}px`;
  }

  function applyFont(style, font) {
    const families = ['WenQuanYi Micro Hei', 'AR PL UMing CN', 'sans-serif'];
    style.fontFamily = [font.name ? `"${font.name.replace(/"/g, '')}"` : null, ...families.map((f) => (f.includes(' ') ? `"${f}"` : f))]
      .filter(Boolean).join(', ');
    if (font.size) style.fontSize = `${font.size}pt`;
    if (font.color) style.color = font.color;
    style.fontWeight = font.bold ? 'bold' : '';
    style.fontStyle = font.italic ? 'italic' : '';
    style.textDecoration = font.underline ? 'underline' : '';
  }

  function setDisabled(entry, app, ...controls) {
    const disabled = !app.enabled(entry);
    for (const control of controls) if (control) control.disabled = disabled;
  }

  // Every control the user can tab into says when he did.
  function focusable(app, entry, target) {
    entry.parts.focus = target;
    target.addEventListener('focus', () => app.focused(entry));
  }

  function glyphUrl(app, glyph) {
    const session = sessionStorage.getItem(SESSION_KEY) || '';
    return `/glyph/${encodeURIComponent(session)}/${glyph.list}/${glyph.index}.png`;
  }

  // ---- the drawing kinds ----

  const plain = { create() {}, update() {} };

  // A form is drawn at its screen position; its client area sits where the
  // platform says ("client": offsets inside the frame), else under a title bar.
  const form = {
    paintsColor: false,
    create(app, entry) {
      const title = el('div', 'title', entry.el);
      entry.parts.title = title;
      entry.parts.caption = el('span', 'caption', title);
      const close = el('button', 'close', title);
      close.type = 'button';
      close.textContent = '✕';
      close.tabIndex = -1;
      close.addEventListener('click', () => app.event(entry.id, 'close'));
      entry.parts.menubar = el('div', 'menubar', entry.el);
      entry.parts.menubar.hidden = true;
      entry.kids = el('div', 'client', entry.el);
    },
    update(app, entry, change) {
      const node = entry.node;
      if ('caption' in change) entry.parts.caption.textContent = plainCaption(node.caption);
      if ('color' in change && node.color) entry.kids.style.backgroundColor = node.color;
      entry.el.classList.toggle('active', node.active !== false);
      entry.el.classList.toggle('modal', !!node.modal);
      const borderless = node.borderStyle === 0 || node.borderStyle === 'bsNone';
      entry.el.classList.toggle('borderless', borderless);
      entry.parts.title.hidden = borderless;
      if ('menu' in change) drawMenuBar(app, entry);
      const frame = borderless ? 0 : FORM_FRAME;
      const [width, height] = node.bounds ? node.bounds.slice(2) : [0, 0];
      const menu = entry.parts.menubar.hidden ? 0 : MENU_HEIGHT;
      const [left, top, clientWidth, clientHeight] = node.client ||
        [frame, borderless ? 0 : frame + TITLE_HEIGHT + menu, width - 2 * frame, height - 2 * frame - (borderless ? 0 : TITLE_HEIGHT + menu)];
      // The frame's border is outside the padding box that positions the parts.
      const edge = borderless ? 0 : FORM_BORDER;
      Object.assign(entry.kids.style, { left: `${left - edge}px`, top: `${top - edge}px`, width: `${clientWidth}px`, height: `${clientHeight}px` });
      entry.parts.menubar.style.top = `${top - edge - MENU_HEIGHT}px`;
    },
  };

  function drawMenuBar(app, entry) {
    const bar = entry.parts.menubar;
    bar.textContent = '';
    const items = (entry.node.menu || []).filter((item) => item.visible !== false);
    bar.hidden = items.length === 0;
    for (const item of items) {
      const top = el('div', 'top', bar);
      top.dataset.item = item.id;
      setCaption(top, item.caption);
      top.addEventListener('mousedown', (e) => {
        e.stopPropagation();
        if (item.enabled === false) return;
        if ((item.items || []).length === 0) { app.event(entry.id, 'menu', { item: item.id }); return; }
        const box = top.getBoundingClientRect();
        app.showMenu(entry, item.items, box.left, box.bottom);
      });
    }
  }

  const label = {
    paintsColor: false,
    create(app, entry) { entry.parts.text = el('span', '', entry.el); },
    update(app, entry) { setCaption(entry.parts.text, entry.node.caption ?? entry.node.text); },
  };

  const panel = {
    create(app, entry) {
      entry.el.classList.add('raised');
      entry.parts.text = el('span', '', entry.el);
    },
    update(app, entry) { setCaption(entry.parts.text, entry.node.caption); },
  };

  function editDrawer(tag, multiline) {
    return {
      edits: true,
      multiline,
      create(app, entry) {
        const field = el(tag, 'field', entry.el);
        field.spellcheck = false;
        field.autocomplete = 'off';
        entry.parts.field = field;
        focusable(app, entry, field);
        field.addEventListener('compositionstart', () => { entry.composing = true; });
        field.addEventListener('compositionend', () => {
          entry.composing = false;
          this.input(app, entry, field);
        });
        field.addEventListener('beforeinput', (e) => this.beforeInput(app, entry, field, e));
        field.addEventListener('input', (e) => { if (!e.isComposing && !entry.composing) this.input(app, entry, field); });
        field.addEventListener('dblclick', () => app.event(entry.id, 'dblclick'));
      },
      beforeInput() {},
      input(app, entry, field) {
        app.textChanged(entry, field.value, codePoints(field.value.slice(0, field.selectionStart ?? field.value.length)));
      },
      update(app, entry, change) {
        const { field } = entry.parts;
        const node = entry.node;
        if ('text' in change || 'caption' in change) app.showText(entry, field);
        field.readOnly = !!node.readOnly;
        if (node.maxLength > 0) field.maxLength = node.maxLength; else field.removeAttribute('maxlength');
        if (!multiline) field.type = node.passwordChar ? 'password' : 'text';
        setDisabled(entry, app, field);
      },
    };
  }

  const edit = editDrawer('input', false);
  const memo = editDrawer('textarea', true);

  // A masked edit keeps its mask here: typing overwrites positions, literals stay.
  const maskedit = {
    ...edit,
    beforeInput(app, entry, field, e) {
      const mask = entry.mask;
      if (!mask || e.isComposing || field.readOnly) return;
      const value = field.value;
      const start = codePoints(value.slice(0, field.selectionStart));
      const end = codePoints(value.slice(0, field.selectionEnd));
      let result = null;
      if (e.inputType === 'insertText' || e.inputType === 'insertFromPaste' || e.inputType === 'insertReplacementText') {
        const typed = e.data ?? (e.dataTransfer ? e.dataTransfer.getData('text/plain') : '');
        result = mask.overwrite(mask.erase(value, start, end), start, typed);
      } else if (e.inputType === 'deleteContentBackward') {
        let from = start;
        if (start === end) {
          from = start - 1;
          while (from > 0 && mask.positions[from].literal !== undefined) from--;
          if (from < 0) return;
        }
        result = { text: mask.erase(value, from, Math.max(end, from + 1)), caret: from };
      } else if (e.inputType === 'deleteContentForward' || e.inputType === 'deleteByCut') {
        const to = start === end ? start + 1 : end;
        result = { text: mask.erase(value, start, to), caret: start };
      }
      if (!result) return;
      e.preventDefault();
      if (e.inputType === 'deleteByCut') navigator.clipboard?.writeText(value.slice(field.selectionStart, field.selectionEnd));
      field.value = result.text;
      const caret = unitsOf(result.text, result.caret);
      field.setSelectionRange(caret, caret);
      app.textChanged(entry, result.text, result.caret);
    },
    input(app, entry, field) {
      // What the browser inserted by itself (an input method, a drop) is laid into the mask.
      if (entry.mask) {
        const caret = codePoints(field.value.slice(0, field.selectionStart ?? 0));
        const text = entry.mask.conform(field.value);
        if (text !== field.value) {
          field.value = text;
          const at = unitsOf(text, Math.min(caret, codePoints(text)));
          field.setSelectionRange(at, at);
        }
      }
      edit.input(app, entry, field);
    },
    update(app, entry, change) {
      if ('mask' in change) entry.mask = entry.node.mask ? new EditMask(entry.node.mask) : null;
      edit.update(app, entry, change);
    },
  };

  function buttonDrawer(extra = {}) {
    return {
      clicks: true,
      create(app, entry) {
        const face = el('button', 'face', entry.el);
        face.type = 'button';
        entry.parts.face = face;
        // Speed and tool buttons never take the focus on the desktop either.
        if (!extra.graphic) focusable(app, entry, face);
        else face.tabIndex = -1;
        face.addEventListener('click', () => app.event(entry.id, 'click'));
        face.addEventListener('dblclick', () => app.event(entry.id, 'dblclick'));
        face.addEventListener('contextmenu', (e) => openPopup(app, entry, e));
        extra.create?.(app, entry);
      },
      update(app, entry) {
        const { face } = entry.parts;
        face.textContent = '';
        const node = entry.node;
        if (node.glyph) {
          const img = el('img', '', face);
          img.src = glyphUrl(app, node.glyph);
          img.alt = '';
          img.draggable = false;
          // Without its picture a button still says what it does.
          img.addEventListener('error', () => { img.replaceWith(captionOf(node)); }, { once: true });
        }
        if (node.caption && (!node.glyph || extra.showsCaption !== false)) face.appendChild(captionOf(node));
        entry.el.classList.toggle('down', !!node.checked);
        setDisabled(entry, app, face);
        extra.update?.(app, entry);
      },
    };
  }

  const button = buttonDrawer();
  const speedbutton = buttonDrawer({ graphic: true });
  // A tool button shows its glyph only. A drop-down button drops its menu
  // from its arrow; a button of another style with a menu, from its face.
  const toolbutton = buttonDrawer({
    graphic: true,
    showsCaption: false,
    create(app, entry) {
      // A tool button of a designer's tool window is dragged onto the designed form.
      entry.parts.face.addEventListener('mousedown', (e) => { if (entry.node.dragMode && e.button === 0) app.dragStart(entry, e); });
      entry.el.addEventListener('click', (e) => {
        if (!menuButton(entry.node) || entry.parts.face.disabled) return;
        e.stopPropagation();
        dropToolMenu(app, entry);
      }, true);
    },
    update(app, entry) {
      const node = entry.node;
      const { face } = entry.parts;
      const separator = !node.glyph && !node.caption && node.bounds && node.bounds[2] <= 10;
      entry.el.classList.toggle('separator', separator);
      face.hidden = separator;
      entry.el.classList.toggle('dropdown', !!node.dropDown);
      if (node.dropDown) {
        const drop = el('span', 'drop', face);
        drop.textContent = '▼';
        drop.addEventListener('click', (e) => {
          e.stopPropagation();
          if (!face.disabled) dropToolMenu(app, entry);
        });
      }
      if (entry.parent && entry.parent.drawer === toolbar) arrangeCaptions(app, entry.parent);
    },
  });

  function menuButton(node) { return node.dropDown === false && (node.menu || []).length > 0; }

  function dropToolMenu(app, entry) {
    const box = entry.el.getBoundingClientRect();
    app.showMenu(entry, entry.node.menu, box.left, box.bottom);
  }

  function captionOf(node) {
    const span = el('span', '', null);
    setCaption(span, node.caption);
    return span;
  }

  function openPopup(app, entry, e) {
    const menu = entry.node.menu;
    if (!menu || menu.length === 0 || entry.node.kind === 'form') return;
    // A tool button's menu drops from the button, not from the right button.
    if ('dropDown' in entry.node) return;
    e.preventDefault();
    app.showMenu(entry, menu, e.clientX, e.clientY);
  }

  function checkDrawer(type) {
    return {
      checks: true,
      paintsColor: false,
      create(app, entry) {
        const box = el('label', 'check', entry.el);
        const input = el('input', '', box);
        input.type = type;
        entry.parts.input = input;
        entry.parts.text = el('span', '', box);
        focusable(app, entry, input);
        input.addEventListener('change', () => app.event(entry.id, 'check', { checked: input.checked }));
      },
      update(app, entry) {
        entry.parts.input.checked = !!entry.node.checked;
        setCaption(entry.parts.text, entry.node.caption);
        setDisabled(entry, app, entry.parts.input);
      },
    };
  }

  const groupbox = {
    create(app, entry) {
      el('div', 'frame', entry.el);
      entry.parts.legend = el('span', 'legend', entry.el);
    },
    update(app, entry) {
      const caption = entry.node.caption;
      entry.parts.legend.hidden = !caption;
      setCaption(entry.parts.legend, caption);
    },
  };

  // Radio groups lay their items out in as many columns as fit one row each.
  const radiogroup = {
    checks: true,
    create(app, entry) {
      groupbox.create(app, entry);
      entry.parts.items = el('div', 'items', entry.el);
    },
    update(app, entry, change) {
      groupbox.update(app, entry);
      const node = entry.node;
      const items = node.items || [];
      const box = entry.parts.items;
      // A group whose buttons are controls of their own leaves them to draw themselves.
      box.hidden = entry.childIds.length > 0;
      if (box.hidden) return;
      if ('items' in change || 'bounds' in change || !box.firstChild) {
        box.textContent = '';
        const height = node.bounds ? node.bounds[3] - 20 : 0;
        const rows = Math.max(1, Math.min(items.length, Math.floor(height / 17)));
        const columns = Math.ceil(items.length / rows) || 1;
        box.style.gridTemplateColumns = `repeat(${columns}, 1fr)`;
        box.style.gridAutoFlow = columns > 1 && rows > 1 ? 'column' : 'row';
        box.style.gridTemplateRows = `repeat(${rows}, 1fr)`;
        items.forEach((text, index) => {
          const item = el('label', '', box);
          const input = el('input', '', item);
          input.type = 'radio';
          input.name = `rg${entry.id}`;
          input.dataset.index = index;
          setCaption(el('span', '', item), text);
          input.addEventListener('change', () => { if (input.checked) app.event(entry.id, 'select', { index }); });
          input.addEventListener('focus', () => app.focused(entry));
        });
      }
      box.querySelectorAll('input').forEach((input, index) => {
        input.checked = index === node.itemIndex;
        input.disabled = !app.enabled(entry);
      });
      entry.parts.focus = box.querySelector('input:checked') || box.querySelector('input');
    },
  };

  radiogroup.childAdded = (app, entry) => { entry.parts.items.hidden = true; };

  // A combo box: its edit, and a drop-down list of its items.
  const combobox = {
    edits: true,
    create(app, entry) {
      edit.create.call(edit, app, entry);
      const drop = el('button', 'drop', entry.el);
      drop.type = 'button';
      drop.tabIndex = -1;
      drop.textContent = '▼';
      entry.parts.drop = drop;
      const open = (e) => {
        e.preventDefault();
        if (!app.enabled(entry)) return;
        if (app.popups.querySelector(`.droplist[data-owner="${entry.id}"]`)) { app.closePopups(); return; }
        entry.parts.field.focus();
        app.showDropList(entry, entry.node.items || [], entry.node.itemIndex, entry.el, (index) => {
          entry.node.itemIndex = index;
          entry.node.text = (entry.node.items || [])[index] ?? '';
          entry.parts.field.value = entry.node.text;
          app.event(entry.id, 'select', { index });
        });
      };
      drop.addEventListener('mousedown', open);
      entry.parts.field.addEventListener('mousedown', (e) => { if (entry.parts.field.readOnly) open(e); });
    },
    update(app, entry, change) {
      edit.update(app, entry, change);
      entry.parts.drop.disabled = !app.enabled(entry);
      entry.listOnly = !!entry.node.readOnly;
      entry.el.classList.toggle('list', entry.listOnly);
    },
  };

  function rowSelection(app, entry, index, e) {
    const node = entry.node;
    const selected = new Set(node.selected || []);
    if (e.ctrlKey && 'selected' in node) {
      if (selected.has(index)) selected.delete(index); else selected.add(index);
      node.selected = [...selected].sort((a, b) => a - b);
      app.event(entry.id, 'select', { index, rows: node.selected });
    } else {
      node.selected = [index];
      node.itemIndex = index;
      app.event(entry.id, 'select', { index });
    }
    entry.drawer.update(app, entry, { selected: true });
  }

  // Lists, list views and trees: rows that select on click and open on double click.
  function listDrawer(drawRows) {
    return {
      create(app, entry) {
        entry.el.tabIndex = 0;
        focusable(app, entry, entry.el);
        entry.el.addEventListener('mousedown', (e) => {
          const row = e.target.closest('[data-row]');
          if (row && e.button === 0) rowSelection(app, entry, Number(row.dataset.row), e);
          if (entry.drags) app.dragStart(entry, e);
        });
        entry.el.addEventListener('dblclick', (e) => { if (e.target.closest('[data-row]')) app.pointEvent(entry, e, 'dblclick'); });
        entry.el.addEventListener('contextmenu', (e) => openPopup(app, entry, e));
      },
      update(app, entry, change) {
        const node = entry.node;
        // Only a list that can be dragged from sends its mouse work.
        entry.drags = !!node.dragMode;
        const selected = new Set(node.selected || (node.itemIndex >= 0 ? [node.itemIndex] : []));
        if (['items', 'rows', 'columns'].some((k) => k in change) || !entry.parts.rows) drawRows(entry);
        entry.parts.rows.forEach((row, index) => row.classList.toggle('selected', selected.has(index)));
      },
    };
  }

  const listbox = listDrawer((entry) => {
    entry.kids.textContent = '';
    entry.el.querySelectorAll(':scope > .row').forEach((r) => r.remove());
    entry.parts.rows = (entry.node.items || []).map((text, index) => {
      const row = el('div', 'row', null);
      row.dataset.row = index;
      row.textContent = text;
      entry.el.insertBefore(row, entry.kids);
      return row;
    });
  });
  const treeview = listDrawer((entry) => {
    entry.el.querySelectorAll(':scope > .row').forEach((r) => r.remove());
    entry.parts.rows = (entry.node.items || []).map((text, index) => {
      const row = el('div', 'row', null);
      row.dataset.row = index;
      // Items of a tree carry their depth as leading tabs.
      const depth = /^\t*/.exec(text)[0].length;
      row.style.paddingLeft = `${2 + 16 * depth}px`;
      row.textContent = text.slice(depth);
      entry.el.insertBefore(row, entry.kids);
      return row;
    });
  });

  const listview = listDrawer((entry) => {
    const node = entry.node;
    entry.parts.table?.remove();
    const table = el('table', '', null);
    entry.el.insertBefore(table, entry.kids);
    entry.parts.table = table;
    const columns = node.columns || [];
    const total = columns.reduce((sum, c) => sum + (c.width || 60), 0);
    table.style.width = `${total || 100}px`;
    if (columns.length) {
      const colgroup = el('colgroup', '', table);
      for (const c of columns) el('col', '', colgroup).style.width = `${c.width || 60}px`;
      const head = el('tr', '', el('thead', '', table));
      for (const c of columns) el('th', '', head).textContent = c.caption || '';
    }
    const body = el('tbody', '', table);
    const rows = node.rows || (node.items || []).map((t) => [t]);
    entry.parts.rows = rows.map((cells, index) => {
      const row = el('tr', '', body);
      row.dataset.row = index;
      for (let i = 0; i < Math.max(columns.length, 1); i++) el('td', '', row).textContent = cells[i] ?? '';
      return row;
    });
  });

  // Tabs of a page control or a tab set: a click selects the page.
  function drawTabs(app, entry) {
    const strip = entry.parts.tabs;
    strip.textContent = '';
    (entry.node.tabs || []).forEach((caption, index) => {
      const tab = el('div', index === entry.node.tabIndex ? 'tab active' : 'tab', strip);
      tab.dataset.tab = index;
      setCaption(tab, caption);
      tab.addEventListener('mousedown', (e) => {
        if (e.button !== 0 || !app.enabled(entry) || index === entry.node.tabIndex) return;
        app.event(entry.id, 'select', { index });
      });
    });
  }

  const pagecontrol = {
    create(app, entry) {
      el('div', 'body', entry.el);
      entry.parts.tabs = el('div', 'tabs', entry.el);
    },
    update(app, entry) { drawTabs(app, entry); },
  };
  const tabset = {
    create(app, entry) { entry.parts.tabs = el('div', 'tabs', entry.el); },
    update(app, entry) { drawTabs(app, entry); },
  };

  const toolbar = {
    create(app, entry) {
      entry.el.addEventListener('contextmenu', (e) => openPopup(app, entry, e));
      const more = el('button', 'more', entry.el);
      more.type = 'button';
      more.tabIndex = -1;
      more.textContent = '»';
      more.hidden = true;
      more.addEventListener('mousedown', (e) => {
        e.preventDefault();
        const hidden = entry.childIds.map((id) => app.entries.get(id)).filter((b) => b.el.classList.contains('overflow'));
        app.showDropList(entry, hidden.map((b) => plainCaption(b.node.caption)), -1, more, (index) => {
          if (app.enabled(hidden[index])) app.event(hidden[index].id, 'click');
        });
      });
      entry.parts.more = more;
    },
    update(app, entry) { arrangeCaptions(app, entry); },
    childAdded(app, entry) { arrangeCaptions(app, entry); },
  };

  // A tool bar none of whose buttons has a glyph shows their captions whole,
  // as a desktop tool bar showing captions does: each button as wide as its
  // caption, left to right; those beyond the bar's width drop down from "»".
  const CAPTION_PADDING = 6;
  const DROP_ARROW = 11;
  const MORE_WIDTH = 12;
  let measureContext = null;
  function arrangeCaptions(app, bar) {
    const buttons = bar.childIds.map((id) => app.entries.get(id)).filter((b) => b && b.drawer === toolbutton);
    const captions = buttons.length > 0 && buttons.every((b) => !b.node.glyph);
    bar.el.classList.toggle('captions', captions);
    bar.parts.more.hidden = true;
    if (!captions) return;
    measureContext = measureContext || document.createElement('canvas').getContext('2d');
    const width = bar.node.bounds ? bar.node.bounds[2] : 0;
    let x = 0;
    const laid = buttons.filter((b) => b.node.visible !== false).map((b) => {
      const style = getComputedStyle(b.el);
      measureContext.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const w = b.el.classList.contains('separator') ? 8 : Math.ceil(measureContext.measureText(plainCaption(b.node.caption)).width) +
        CAPTION_PADDING + ((b.node.menu || []).length > 0 ? DROP_ARROW : 0);
      x += w;
      return { b, at: x - w, w };
    });
    const room = x > width ? width - MORE_WIDTH : width;
    for (const { b, at, w } of laid) {
      b.el.classList.toggle('overflow', at + w > room);
      Object.assign(b.el.style, { left: `${at}px`, width: `${w}px` });
    }
    bar.parts.more.hidden = x <= width;
  }

  const statusbar = {
    create() {},
    update(app, entry) {
      entry.el.querySelectorAll(':scope > .panel').forEach((p) => p.remove());
      const panels = entry.node.items && entry.node.items.length ? entry.node.items : [entry.node.caption ?? entry.node.text ?? ''];
      const widths = entry.node.columns || [];
      panels.forEach((text, index) => {
        const panel = el('div', 'panel', null);
        panel.textContent = text;
        const width = widths[index] && widths[index].width;
        panel.style.flex = width && index < panels.length - 1 ? `0 0 ${width}px` : '1';
        entry.el.insertBefore(panel, entry.kids);
      });
    },
  };

  const progressbar = {
    create(app, entry) { entry.parts.bar = el('div', 'bar', entry.el); },
    update(app, entry) {
      const { min = 0, max = 100, position = 0 } = entry.node;
      const share = max > min ? Math.max(0, Math.min(1, (position - min) / (max - min))) : 0;
      entry.parts.bar.style.width = `calc(${share * 100}% - 2px)`;
    },
  };

  // An up-down is pressed in its upper or lower half, as the platform reads it.
  const updown = {
    create(app, entry) {
      for (const [cls, text] of [['face up', '▲'], ['face down', '▼']]) {
        const half = el('button', cls, entry.el);
        half.type = 'button';
        half.tabIndex = -1;
        half.textContent = text;
        half.addEventListener('mousedown', (e) => app.mouse(entry, e, 'mousedown'));
        half.addEventListener('mouseup', (e) => app.mouse(entry, e, 'mouseup'));
      }
    },
    update(app, entry) { entry.el.querySelectorAll('button').forEach((b) => { b.disabled = !app.enabled(entry); }); },
  };

  const bevel = {
    paintsColor: false,
    create() {},
    update(app, entry) { entry.el.classList.toggle('line', !!entry.node.bounds && entry.node.bounds[3] <= 2); },
  };

  const shape = {
    create(app, entry) { entry.el.style.border = '1px solid #000'; },
    update(app, entry) { if (entry.node.font && entry.node.font.color) entry.el.style.borderColor = entry.node.font.color; },
  };

  // What the platform draws itself: a picture of the control, with the mouse
  // work on it sent back in its own coordinates.
  const paint = {
    paintsColor: false,
    create(app, entry) {
      const img = el('img', '', null);
      img.alt = '';
      img.draggable = false;
      entry.el.appendChild(img);
      entry.parts.img = img;
      entry.el.tabIndex = -1;
      entry.el.addEventListener('mousedown', (e) => {
        if (e.target.closest('.ctl') !== entry.el) return;
        e.preventDefault();
        entry.el.focus({ preventScroll: true });
        app.dragStart(entry, e);
      });
      // The platform makes its own click of the button going up.
      entry.el.addEventListener('dblclick', (e) => { if (e.target.closest('.ctl') === entry.el) app.pointEvent(entry, e, 'dblclick'); });
      entry.el.addEventListener('contextmenu', (e) => {
        if (e.target.closest('.ctl') !== entry.el) return;
        e.preventDefault();
        openPopup(app, entry, e);
      });
    },
    update(app, entry, change) {
      if ('paint' in change && entry.node.paint) entry.parts.img.src = entry.node.paint;
      if ('menu' in change) app.refreshMenu(entry);
    },
  };

  const scrollbox = plain;

  const other = {
    create(app, entry) { entry.parts.text = el('span', '', entry.el); },
    update(app, entry) { entry.parts.text.textContent = plainCaption(entry.node.caption ?? ''); },
  };

  const DRAWERS = {
    form, panel, groupbox, label, edit, maskedit, memo, button, speedbutton,
    checkbox: checkDrawer('checkbox'), radiobutton: checkDrawer('radio'), radiogroup, combobox, listbox, listview,
    treeview, pagecontrol, tabsheet: plain, tabset, toolbar, toolbutton, statusbar, progressbar, updown, splitter: plain,
    datetime: edit, scrollbox, bevel, shape, paint, other,
  };

  const app = new App();
  window.erpApp = app;
  // "?offline" draws recorded messages handed to erpApp.receive and keeps what it would send.
  if (location.protocol.startsWith('http') && !new URLSearchParams(location.search).has('offline')) app.connect();
})();
