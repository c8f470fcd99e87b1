#!/usr/bin/python3
"""The browser app in headless chromium.

Drawing and typing are checked against recorded snapshots served by a plain
file server; with --host the person's path runs against "erp-host web"
started on the demo installation with a small demo database of its own.
"""
import argparse
import copy
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.keys import Keys

HERE = os.path.dirname(os.path.abspath(__file__))
WEB = os.path.dirname(HERE)
OPTIONS = argparse.Namespace(host=None, source=None, shots=None)


def start_browser(downloads=None):
    options = webdriver.ChromeOptions()
    for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
                     '--window-size=1100,800', '--lang=zh-CN', '--force-device-scale-factor=1'):
        options.add_argument(argument)
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    if downloads:
        options.add_experimental_option('prefs', {'download.default_directory': downloads,
                                                  'download.prompt_for_download': False})
    service = ChromeService(executable_path='/usr/bin/chromedriver')
    driver = webdriver.Chrome(options=options, service=service)
    driver.set_window_size(1100, 800)
    return driver


class AppFiles(http.server.SimpleHTTPRequestHandler):
    """Serves the app as erp-host web does: / is index.html, /app/<file> the rest."""

    def translate_path(self, path):
        path = path.split('?', 1)[0]
        name = 'index.html' if path == '/' else path[len('/app/'):] if path.startswith('/app/') else ''
        return os.path.join(WEB, os.path.basename(name)) if name else '/nonexistent'

    def log_message(self, *args):
        pass


def wait_for(condition, timeout=20, message='condition'):
    end = time.time() + timeout
    while time.time() < end:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise AssertionError(f'timed out waiting for {message}')


def control(driver, name):
    return driver.find_element(By.CSS_SELECTOR, f'[data-name="{name}"]')


def save_shot(driver, name):
    if OPTIONS.shots:
        driver.save_screenshot(os.path.join(OPTIONS.shots, f'{name}.png'))


class RecordedSnapshots(unittest.TestCase):
    """The app fed recorded messages; what it sends is read back from the page."""

    @classmethod
    def setUpClass(cls):
        cls.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), AppFiles)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.driver = start_browser()
        with open(os.path.join(HERE, 'data', 'snapshots.json'), encoding='utf-8') as f:
            cls.snapshots = json.load(f)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        # A file server has no /ws: the app stays offline and keeps what it sends.
        self.driver.get(f'http://127.0.0.1:{self.server.server_address[1]}/?offline')
        self.receive(self.snapshots['option'])

    def receive(self, message):
        self.driver.execute_script('window.erpApp.receive(arguments[0])', message)

    def sent(self):
        return self.driver.execute_script('return window.erpApp.sent')

    def errors(self):
        return [e for e in self.driver.get_log('browser') if e['source'] == 'javascript']

    def test_every_kind_is_drawn_at_its_bounds(self):
        form = control(self.driver, 'frmKesr52')
        self.assertEqual((form.rect['x'], form.rect['y'], form.rect['width'], form.rect['height']), (40, 30, 509, 355))
        client = form.find_element(By.CSS_SELECTOR, '.client').rect
        self.assertEqual((client['width'], client['height']), (501, 328))
        ok = control(self.driver, 'btnOk')
        self.assertEqual((ok.rect['x'] - client['x'], ok.rect['y'] - client['y']), (300, 285 + 8))
        self.assertEqual(ok.text, '确定(O)')
        self.assertEqual(control(self.driver, 'cboTA030').find_element(By.TAG_NAME, 'input').get_attribute('value'), '厂内工单')
        self.assertFalse(control(self.driver, 'tsOption2').is_displayed())
        self.assertEqual([t.text for t in control(self.driver, 'pgOption').find_elements(By.CSS_SELECTOR, '.tab')], ['基本选项', '系统选项'])
        self.assertEqual(control(self.driver, 'lstCondition').find_elements(By.CSS_SELECTOR, 'tr.selected')[0].text, '三月订单')
        self.assertFalse(control(self.driver, 'btnDelete').find_element(By.TAG_NAME, 'button').is_enabled())
        self.assertEqual(self.errors(), [])
        save_shot(self.driver, 'recorded-option-form')

    def test_actions_become_events_with_increasing_numbers(self):
        control(self.driver, 'btnOk').click()
        control(self.driver, 'rg01').find_elements(By.TAG_NAME, 'input')[1].click()
        control(self.driver, 'pgOption').find_elements(By.CSS_SELECTOR, '.tab')[1].click()
        control(self.driver, 'chkApproved').find_element(By.TAG_NAME, 'input').click()
        combo = control(self.driver, 'cboTA030')
        combo.find_element(By.CSS_SELECTOR, '.drop').click()
        self.driver.find_elements(By.CSS_SELECTOR, '.droplist > div')[2].click()
        events = [(m['event'], m.get('index', m.get('checked'))) for m in self.sent() if m['event'] != 'focus']
        self.assertEqual(events, [('click', None), ('select', 1), ('select', 1), ('check', False), ('select', 2)])
        seqs = [m['seq'] for m in self.sent()]
        self.assertEqual(seqs, sorted(set(seqs)))

    def test_keys_reach_the_server_as_platform_codes(self):
        edit = control(self.driver, 'edBegin').find_element(By.TAG_NAME, 'input')
        edit.click()
        edit.send_keys('A1', Keys.F2, Keys.ENTER)
        keys = [(m['event'], m.get('key', m.get('char', m.get('text')))) for m in self.sent() if m['event'] != 'focus']
        # Letters reach the server as the edit's text; F2 and Enter as keys.
        self.assertEqual(keys, [('text', 'A'), ('text', 'A1'), ('keydown', 0x71), ('keydown', 0x0d), ('keypress', '\r')])

    def test_typing_is_kept_until_the_server_acknowledges_it(self):
        edit = control(self.driver, 'edBegin').find_element(By.TAG_NAME, 'input')
        edit.click()
        edit.send_keys('SO2024')
        last = self.sent()[-1]
        self.assertEqual((last['event'], last['text'], last['caret']), ('text', 'SO2024', 6))
        # A slow server answers the first keystrokes only: its older text must not win.
        first_text = next(m for m in self.sent() if m['event'] == 'text')
        edit_id = int(control(self.driver, 'edBegin').get_attribute('data-id'))
        self.receive({'type': 'update', 'ack': first_text['seq'], 'changed': [{'id': edit_id, 'text': 'S'}]})
        edit.send_keys('0301')
        self.assertEqual(edit.get_attribute('value'), 'SO20240301')
        self.receive({'type': 'update', 'ack': self.sent()[-1]['seq'], 'changed': [{'id': edit_id, 'text': 'SO20240301'}]})
        self.assertEqual(edit.get_attribute('value'), 'SO20240301')
        # Once everything is acknowledged the server's text is shown again.
        self.receive({'type': 'update', 'changed': [{'id': edit_id, 'text': ''}]})
        self.assertEqual(edit.get_attribute('value'), '')

    def test_masked_edit_keeps_its_mask(self):
        control(self.driver, 'pgOption').find_elements(By.CSS_SELECTOR, '.tab')[1].click()
        date_id = int(control(self.driver, 'edPrintDate').get_attribute('data-id'))
        self.receive({'type': 'update', 'changed': [{'id': date_id - 1, 'visible': True}]})
        edit = control(self.driver, 'edPrintDate').find_element(By.TAG_NAME, 'input')
        edit.click()
        edit.send_keys(Keys.HOME, '2025x12')
        self.assertEqual(edit.get_attribute('value'), '2025/12/01')
        edit.send_keys(Keys.BACKSPACE)
        self.assertEqual(edit.get_attribute('value'), '2025/1_/01')
        self.assertEqual(self.sent()[-1]['text'], '2025/1_/01')

    def test_a_drop_down_list_is_picked_from_and_a_drop_down_combo_typed_into(self):
        combo = control(self.driver, 'cboTA030')
        field = combo.find_element(By.TAG_NAME, 'input')
        field.click()
        self.assertEqual([r.text for r in self.driver.find_elements(By.CSS_SELECTOR, '.droplist > div')], ['厂内工单', '委外工单', '全部'])
        field.send_keys('x', Keys.ARROW_DOWN)
        # Nothing is typed into it: its keys go to the server as keys.
        self.assertEqual(field.get_attribute('value'), '厂内工单')
        events = [(m['event'], m.get('key', m.get('char'))) for m in self.sent() if m['event'] != 'focus']
        self.assertNotIn('text', [e for e, _ in events])
        self.assertIn(('keypress', 'x'), events)
        self.assertIn(('keydown', 0x28), events)
        self.receive({'type': 'update', 'changed': [{'id': int(combo.get_attribute('data-id')), 'readOnly': False}]})
        field.send_keys(Keys.END, 'y')
        self.assertEqual({k: self.sent()[-1][k] for k in ('event', 'text')}, {'event': 'text', 'text': '厂内工单y'})

    def test_a_tool_bar_without_glyphs_shows_its_captions_whole(self):
        option = copy.deepcopy(self.snapshots['option'])
        bar = option['forms'][0]['children'][0]['children'][1]
        for button in bar['children']:
            del button['glyph']
        bar['children'].append({'id': 905, 'class': 'TToolButton', 'kind': 'toolbutton', 'name': 'ToolButton1',
                                'bounds': [75, 0, 25, 24], 'visible': True, 'enabled': True, 'caption': 'ViewIcon', 'children': []})
        self.receive(option)
        bar = control(self.driver, 'ToolBar1')
        buttons = bar.find_elements(By.CSS_SELECTOR, '.k-toolbutton')
        shown = [b for b in buttons if b.is_displayed()]
        self.assertGreaterEqual(len(shown), 2)
        for button in shown:
            face = button.find_element(By.TAG_NAME, 'button')
            self.assertLessEqual(self.driver.execute_script('return arguments[0].scrollWidth - arguments[0].clientWidth', face), 0, button.text)
        self.assertLessEqual(shown[-1].rect['x'] + shown[-1].rect['width'], bar.rect['x'] + bar.rect['width'])
        self.assertEqual([b.text for b in shown], ['保存(S)', '开启(O)', '删除(D)', 'ViewIcon'][:len(shown)])
        # What does not fit drops down from the bar's end, and is clicked from there.
        bar.find_element(By.CSS_SELECTOR, '.more').click()
        rows = self.driver.find_elements(By.CSS_SELECTOR, '.droplist > div')
        self.assertEqual([r.text for r in rows], ['保存(S)', '开启(O)', '删除(D)', 'ViewIcon'][len(shown):])
        rows[-1].click()
        self.assertEqual({k: self.sent()[-1][k] for k in ('id', 'event')}, {'id': 905, 'event': 'click'})
        save_shot(self.driver, 'recorded-caption-tool-bar')

    def test_updates_change_controls_in_place(self):
        ok = control(self.driver, 'btnOk')
        ok_id = int(ok.get_attribute('data-id'))
        edit = control(self.driver, 'edBegin').find_element(By.TAG_NAME, 'input')
        edit.click()
        edit.send_keys('X')
        self.receive({'type': 'update', 'ack': self.sent()[-1]['seq'], 'changed': [{'id': ok_id, 'caption': '预览(&P)', 'enabled': False}],
                      'removed': [int(control(self.driver, 'Splitter1').get_attribute('data-id'))],
                      'added': [{'parent': int(control(self.driver, 'Panel1').get_attribute('data-id')), 'index': 0, 'node': {
                          'id': 900, 'class': 'TLabel', 'kind': 'label', 'name': 'lblNew', 'bounds': [4, 4, 60, 13],
                          'visible': True, 'enabled': True, 'caption': '新增', 'children': []}}]})
        self.assertEqual(ok.text, '预览(P)')  # the same element, changed
        self.assertFalse(ok.find_element(By.TAG_NAME, 'button').is_enabled())
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, '[data-name="Splitter1"]'), [])
        self.assertEqual(control(self.driver, 'lblNew').text, '新增')
        self.assertEqual(self.driver.switch_to.active_element, edit)

    def test_a_modal_form_covers_the_others_and_pop_up_menus_send_their_item(self):
        self.receive(self.snapshots['modal'])
        layer = self.driver.find_element(By.ID, 'modal-layer')
        self.assertTrue(layer.is_displayed())
        dialog = control(self.driver, 'MessageDlg')
        self.assertGreater(int(dialog.value_of_css_property('z-index')), int(layer.value_of_css_property('z-index')))
        save_shot(self.driver, 'recorded-message-box')
        control(self.driver, 'Yes').click()
        self.assertEqual(self.sent()[-1]['event'], 'click')
        self.receive(self.snapshots['option'])
        self.assertFalse(layer.is_displayed())
        ActionChains(self.driver).context_click(control(self.driver, 'lstCondition')).perform()
        items = self.driver.find_elements(By.CSS_SELECTOR, '.menu .item')
        self.assertEqual([i.text.split('\n')[0] for i in items], ['开启方案', '删除方案'])
        items[1].click()  # disabled: nothing is sent
        items[0].click()
        self.assertEqual({k: self.sent()[-1][k] for k in ('event', 'item')}, {'event': 'menu', 'item': 501})

    def test_tool_button_menus_drop_from_the_arrow_or_from_the_whole_button(self):
        panel = int(control(self.driver, 'Panel1').get_attribute('data-id'))
        menu = [{'id': 950, 'caption': '转出成 .PDF档', 'shortcut': 0, 'enabled': True, 'checked': False, 'visible': True, 'items': []}]

        def button(id, name, left, drop_down):
            return {'parent': panel, 'index': 999, 'node': {
                'id': id, 'class': 'TToolButton', 'kind': 'toolbutton', 'name': name, 'bounds': [left, 2, 36, 24],
                'visible': True, 'enabled': True, 'caption': name, 'menu': menu, 'dropDown': drop_down, 'children': []}}
        self.receive({'type': 'update', 'added': [button(960, 'btnSplit', 4, True), button(961, 'btnMenu', 44, False)]})

        def last():
            return {k: self.sent()[-1].get(k) for k in ('id', 'event', 'item')}

        def choose():
            self.driver.find_element(By.CSS_SELECTOR, '.menu .item').click()
            return last()
        # A drop-down button: its face clicks, its arrow drops the menu.
        self.driver.execute_script('arguments[0].click()', control(self.driver, 'btnSplit').find_element(By.CSS_SELECTOR, 'button'))
        self.assertEqual(last(), {'id': 960, 'event': 'click', 'item': None})
        control(self.driver, 'btnSplit').find_element(By.CSS_SELECTOR, '.drop').click()
        self.assertEqual(choose(), {'id': 960, 'event': 'menu', 'item': 950})
        # The right button does not drop it.
        ActionChains(self.driver).context_click(control(self.driver, 'btnSplit')).perform()
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, '.menu .item'), [])
        # A button of another style with a menu drops it from its face, without a click.
        self.assertEqual(control(self.driver, 'btnMenu').find_elements(By.CSS_SELECTOR, '.drop'), [])
        sent = len(self.sent())
        self.driver.execute_script('arguments[0].click()', control(self.driver, 'btnMenu').find_element(By.CSS_SELECTOR, 'button'))
        self.assertEqual(len(self.sent()), sent)
        self.assertEqual(choose(), {'id': 961, 'event': 'menu', 'item': 950})
        self.assertEqual(self.errors(), [])

    def test_mouse_work_on_a_drawn_band_goes_to_it_in_its_coordinates(self):
        self.receive(self.snapshots['designer'])
        band = control(self.driver, 'DetailBand1')
        origin = band.rect
        ActionChains(self.driver).move_to_element_with_offset(band, -190, -90).click_and_hold() \
            .move_by_offset(30, 20).move_by_offset(300, 200).release().perform()
        self.driver.execute_script('return new Promise(requestAnimationFrame)')
        mouse = [(m['event'], m['x'], m['y']) for m in self.sent() if m['event'].startswith('mouse')]
        # The drag ends outside the band: it still gets the button going up, as a captured mouse does.
        self.assertEqual(mouse[0], ('mousedown', 10, 10))
        self.assertEqual(mouse[-1], ('mouseup', 340, 230))
        self.assertTrue(all(m[0] == 'mousemove' for m in mouse[1:-1]))
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(Keys.F12).key_up(Keys.CONTROL).perform()
        self.assertIn({'key': 0x7b, 'shift': ['ctrl']}, [{k: m[k] for k in ('key', 'shift')} for m in self.sent() if m['event'] == 'keydown'])
        ActionChains(self.driver).context_click(band).perform()
        self.assertEqual(self.sent()[-1]['button'], 'right')
        top = self.driver.find_element(By.CSS_SELECTOR, '.menu .item')
        ActionChains(self.driver).move_to_element(top).perform()
        sub = wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, '.menu:nth-child(2) .item'), message='the sub-menu')
        self.assertIn('Ctrl+Left', sub[0].text)
        sub[0].click()
        self.assertEqual({k: self.sent()[-1][k] for k in ('id', 'event', 'item')}, {'id': 1002, 'event': 'menu', 'item': 1102})
        self.assertEqual(origin['x'], 20 + 4 + 10)

    def test_bad_messages_leave_the_app_working(self):
        for message in [{'type': 'update', 'changed': [{'id': 4711, 'text': 'x'}], 'removed': [4712]},
                        {'type': 'update', 'added': [{'parent': 4713, 'index': 0, 'node': {'id': 4714, 'kind': 'label'}}]},
                        {'type': 'error', 'message': 'unknown control 4711'},
                        {'type': 'nonsense'}]:
            self.receive(message)
        control(self.driver, 'btnOk').click()
        self.assertEqual(self.sent()[-1]['event'], 'click')
        self.assertEqual(self.errors(), [])


def pdf_pages(path):
    """The number of pages of a PDF that qpdf finds sound."""
    subprocess.run(['qpdf', '--check', path], check=True, capture_output=True)
    return int(subprocess.run(['qpdf', '--show-npages', path], check=True, capture_output=True, text=True).stdout)


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class WebHost:
    """erp-host web on a free port, on the demo installation of the source tree."""

    def __init__(self, program, source, folder):
        # The client folder is a copy: the module writes its logs and exports there.
        client = os.path.join(folder, 'config')
        shutil.copytree(os.path.join(source, 'data', 'config'), client)
        # Each user's exports go below c_data; the module makes only the user's folder.
        os.makedirs(os.path.join(client, 'c_data'), exist_ok=True)
        registry = os.path.join(folder, 'registry')
        with open(os.path.join(source, 'data', 'config', 'registry'), encoding='utf-8') as src, \
                open(registry, 'w', encoding='utf-8') as out:
            for line in src:
                if line.startswith('ClientPath='):
                    line = f'ClientPath={client}/\n'
                elif line.startswith('ServerPath='):
                    line = f'ServerPath={source}/data/appserver/\n'
                out.write(line)
        server = os.path.join(folder, 'OrvaneS.ini')
        with open(server, 'w', encoding='utf-8') as out:
            out.write('[DBE Setting]\nMainDBType=SQLITE\nMainDBName=erp.db\nDemoOrders=20\n')
        self.port = free_port()
        self.url = f'http://127.0.0.1:{self.port}/'
        environment = dict(os.environ, KESR_REGISTRY=registry, KESR_APPSERVER_INI=server)
        self.log = open(os.path.join(folder, 'erp-host.log'), 'w+', encoding='utf-8')
        self.process = subprocess.Popen(
            [program, '--config', os.path.join(source, 'data', 'host', 'erp-host.ini'), 'web', '--port', str(self.port), '--web-root', WEB],
            cwd=folder, env=environment, stdout=self.log, stderr=subprocess.STDOUT)
        wait_for(self.listening, timeout=60, message='erp-host web to listen')

    def listening(self):
        if self.process.poll() is not None:
            raise AssertionError(f'erp-host web ended with {self.process.returncode}:\n{self.output()}')
        with socket.socket() as s:
            return s.connect_ex(('127.0.0.1', self.port)) == 0

    def output(self):
        self.log.seek(0)
        return self.log.read()

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


class LiveBrowser(unittest.TestCase):
    """erp-host web on the demo installation and a browser at it; the helpers of a person's hands."""

    @classmethod
    def setUpClass(cls):
        if not OPTIONS.host:
            raise unittest.SkipTest('needs --host')
        cls.folder = tempfile.TemporaryDirectory()
        cls.downloads = os.path.join(cls.folder.name, 'downloads')
        os.makedirs(cls.downloads)
        cls.host = WebHost(OPTIONS.host, OPTIONS.source, cls.folder.name)
        cls.driver = start_browser(cls.downloads)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.host.stop()
        cls.folder.cleanup()

    def tearDown(self):
        save_shot(self.driver, 'live-last')

    def find(self, name):
        """The shown control of that name, in the modal form when there is one."""
        def shown():
            found = [e for e in self.driver.find_elements(By.CSS_SELECTOR, f'[data-name="{name}"]') if e.is_displayed()]
            modal = self.driver.execute_script('const m = erpApp.entries.get(erpApp.modalId); return m ? m.el : null')
            inside = [e for e in found if modal and self.driver.execute_script('return arguments[0].contains(arguments[1])', modal, e)]
            return (inside or found or [None])[0]
        return wait_for(shown, message=name)

    def gone(self, name):
        wait_for(lambda: not any(e.is_displayed() for e in self.driver.find_elements(By.CSS_SELECTOR, f'[data-name="{name}"]')),
                 message=f'{name} to close')

    def idle(self):
        """Every event sent has been answered."""
        wait_for(lambda: self.driver.execute_script('return erpApp.acked >= erpApp.seq'), message='the server to answer')

    def failIfServerRefused(self):
        self.assertEqual(self.driver.execute_script('return erpApp.errors'), [])

    def click(self, name):
        self.find(name).find_element(By.CSS_SELECTOR, 'button, input').click()
        self.idle()

    def panel_edits(self, panel):
        return [e for e in self.find(panel).find_elements(By.CSS_SELECTOR, '.k-maskedit input, .k-edit input') if e.is_displayed()]

    def range_edits(self, panel):
        """The begin and end edits of a selection panel, in range mode."""
        box = self.find(panel).find_element(By.CSS_SELECTOR, '.k-checkbox input')
        if box.is_displayed() and not box.is_selected():
            box.click()
            self.idle()
        return wait_for(lambda: self.panel_edits(panel)[:2] if len(self.panel_edits(panel)) >= 2 else None,
                        message=f'the range edits of {panel}')

    def type_into(self, field, text):
        field.click()
        field.send_keys(Keys.CONTROL, 'a')
        field.send_keys(text)
        self.idle()

    def look_up(self, field, row):
        """F2 in an edit: the look-up list opens as a modal form; the row is taken."""
        field.send_keys(Keys.F2)
        rows = wait_for(lambda: [r for r in self.driver.find_elements(By.CSS_SELECTOR, '[data-name="lstRows"] .row')], message='look-up rows')
        rows[row].click()
        self.idle()
        self.click('btnOk')
        self.gone('lstRows')
        self.idle()

    def pick_day(self, field, day):
        """F2 in a date edit: the date picker opens; the day is typed and taken."""
        field.send_keys(Keys.F2)
        date = self.find('edDate').find_element(By.TAG_NAME, 'input')
        self.type_into(date, day)
        self.click('btnOk')
        self.gone('edDate')
        self.idle()

    def paint_version(self, name):
        return self.find(name).find_element(By.TAG_NAME, 'img').get_attribute('src')


class LiveSession(LiveBrowser):
    """A person at the browser, the sales-order report behind it."""

    def test_a_persons_path_through_the_sales_order_report(self):
        driver = self.driver
        driver.get(self.host.url)
        self.find('frmKesr52')
        self.idle()

        # Refused messages leave the session working.
        driver.execute_script("""
            const socket = erpApp.socket;
            socket.send('{not json');
            socket.send(JSON.stringify({type: 'event', seq: ++erpApp.seq, id: 999999, event: 'click'}));""")
        wait_for(lambda: len(driver.execute_script('return erpApp.errors')) >= 2, message='the refusals')
        driver.execute_script('erpApp.errors.length = 0')

        # Work orders and back: the panels follow the document kind.
        def choose(kind):
            next(b for b in self.find('rg01').find_elements(By.CSS_SELECTOR, 'button, label') if b.text == kind).click()
            self.idle()
        # The module's radio group is drawn as radio buttons, its drop-down list picked from.
        self.assertEqual([r.get_attribute('type') for r in self.find('rg01').find_elements(By.TAG_NAME, 'input')], ['radio', 'radio'])
        self.assertEqual(self.find('cboTA030').find_element(By.TAG_NAME, 'input').get_attribute('readonly'), 'true')
        choose('工单')
        wait_for(lambda: '工单' in self.find('sp03').text, message='the work-order panel')
        choose('订单')
        wait_for(lambda: '订单' in self.find('sp03').text, message='the sales-order panel')

        # An order range: the start typed, the end the last order of the look-up list (F2).
        first, last = self.range_edits('sp03')
        # A burst of typing, Chinese included, arrives whole however slowly the server answers.
        burst = '订单SO2201ABCDE'
        first.click()
        first.send_keys(burst)
        self.idle()
        # (the edit's mask pads with blanks)
        self.assertEqual(first.get_attribute('value').rstrip(), burst)
        edit_id = int(driver.execute_script('return arguments[0].closest("[data-id]").dataset.id', first))
        self.assertEqual(driver.execute_script('return erpApp.entries.get(arguments[0]).node.text', edit_id).rstrip(), burst)
        self.type_into(first, '2201')
        self.look_up(last, -1)
        self.assertGreater(last.get_attribute('value'), '2201-')

        # A date range from the date picker.
        begin, end = self.range_edits('sp04')
        self.pick_day(begin, '20200101')
        self.pick_day(end, '20301231')
        self.assertEqual(begin.get_attribute('value'), '2020/01/01')
        save_shot(driver, 'web-option-form')

        # The conditions kept as a scheme with a date rule, and opened again.
        self.click('btnInsert')
        self.type_into(self.find('edConName').find_element(By.TAG_NAME, 'input'), '三月订单')
        rule = self.find('cbodatecondition')
        rule.find_element(By.CSS_SELECTOR, '.drop').click()
        self.driver.find_elements(By.CSS_SELECTOR, '.droplist > div')[1].click()
        self.idle()
        save_shot(driver, 'web-scheme-dialog')
        self.click('btnOk')
        self.gone('edConName')
        row = wait_for(lambda: next((r for r in self.find('lstCondition').find_elements(By.CSS_SELECTOR, 'tr[data-row]')
                                     if '三月订单' in r.text), None), message='the saved scheme')
        row.click()
        self.idle()
        self.click('btnOpen')
        self.assertEqual(begin.get_attribute('value'), '2020/01/01')

        # The preview: paging and zoom change the page picture.
        self.click('btnPreview')
        page = self.find('QRPreview').find_element(By.TAG_NAME, 'img')
        wait_for(lambda: driver.execute_script('return arguments[0].complete && arguments[0].naturalWidth > 0', page),
                 message='the page picture')
        first = page.get_attribute('src')
        self.click('btnNextPage')
        wait_for(lambda: page.get_attribute('src') != first, message='the next page')
        second = page.get_attribute('src')
        self.click('btnZoomToWidth')
        wait_for(lambda: page.get_attribute('src') != second, message='the page at full width')
        save_shot(driver, 'web-preview')

        # The shown page as PDF from the export button's menu: the module asks
        # whether to open the file, and Yes downloads it.
        self.find('btnSaveBMP').find_element(By.CSS_SELECTOR, '.drop').click()
        wait_for(lambda: next((i for i in driver.find_elements(By.CSS_SELECTOR, '.menu .item') if '.PDF' in i.text), None),
                 message='the export menu').click()
        self.idle()
        self.click('Yes')
        pdf = wait_for(lambda: next((f for f in os.listdir(self.downloads) if f.endswith('.pdf')), None), message='the download')
        self.assertTrue(pdf.endswith('002.pdf'), pdf)
        self.assertEqual(pdf_pages(os.path.join(self.downloads, pdf)), 1)

        # A reload finds the same session where it was.
        driver.refresh()
        self.find('QRPreview')
        self.assertEqual(self.find('edtPageNo').find_element(By.TAG_NAME, 'input').get_attribute('value'), '2')

        self.failIfServerRefused()


def main(module_name=__name__):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--host', help='the erp-host program to start "erp-host web" from')
    parser.add_argument('--source', help='the source tree (its data/ is the demo installation)')
    parser.add_argument('--shots', help='folder for screenshots')
    args, rest = parser.parse_known_args()
    OPTIONS.__dict__.update(vars(args))
    if OPTIONS.shots:
        os.makedirs(OPTIONS.shots, exist_ok=True)
    loader = unittest.TestLoader()
    module = sys.modules[module_name]
    tests = loader.loadTestsFromNames(rest, module) if rest else loader.loadTestsFromModule(module)
    result = unittest.TextTestRunner(verbosity=2).run(tests)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
