#!/usr/bin/python3
"""The run-time format designer in headless chromium, against erp-host web.

A person opens the designer from the option form, drags the off-page
customer full name onto the page, changes a property in the property list,
saves the format under a new name from the pop-up menu, closes the designer
with Ctrl+F12 and runs the report with the new format.
"""
import os
import sys

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import LiveBrowser, main, save_shot, wait_for  # noqa: E402

FORMAT = '网页唛头'

# The changed pixels of two pictures: their count and bounding box, compared in the page.
PICTURE_CHANGE = """
const [before, after, done] = arguments;
const load = (src) => new Promise((ok) => { const i = new Image(); i.onload = () => ok(i); i.src = src; });
Promise.all([load(before), load(after)]).then(([a, b]) => {
  const pixels = (img) => {
    const c = document.createElement('canvas');
    c.width = img.naturalWidth; c.height = img.naturalHeight;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return g.getImageData(0, 0, c.width, c.height).data;
  };
  if (a.naturalWidth !== b.naturalWidth || a.naturalHeight !== b.naturalHeight) { done({size: true}); return; }
  const p = pixels(a), q = pixels(b), w = a.naturalWidth;
  let count = 0, left = w, top = a.naturalHeight, right = -1, bottom = -1;
  for (let i = 0; i < p.length; i += 4) {
    if (p[i] === q[i] && p[i + 1] === q[i + 1] && p[i + 2] === q[i + 2]) continue;
    const x = (i / 4) % w, y = Math.floor(i / 4 / w);
    count++; left = Math.min(left, x); right = Math.max(right, x); top = Math.min(top, y); bottom = Math.max(bottom, y);
  }
  done({count, left, top, right, bottom, width: w, height: a.naturalHeight});
});
"""


class DesignerSession(LiveBrowser):
    """The sales-order format designed with the mouse."""

    def node(self, name):
        """The server's node of the control of that name, shown or not."""
        return self.driver.execute_script(
            'for (const e of erpApp.entries.values()) if (e.node.name === arguments[0]) return e.node; return null', name)

    def preview_page(self):
        """The first page of the report in the preview, then the preview closed."""
        self.click('btnPreview')
        page = self.find('QRPreview').find_element(By.TAG_NAME, 'img')
        wait_for(lambda: self.driver.execute_script('return arguments[0].complete && arguments[0].naturalWidth > 0', page),
                 message='the page picture')
        source = page.get_attribute('src')
        self.driver.execute_script('erpApp.event(erpApp.entries.get(erpApp.forms.find((id) => '
                                   'erpApp.entries.get(id).node.name === "frmVRPreview")).id, "close")')
        self.idle()
        self.gone('QRPreview')
        return source

    def point(self, element, x=None, y=None):
        """Where (x, y) of the element is in the window (its middle by default)."""
        left, top, width, height = self.driver.execute_script(
            'const r = arguments[0].getBoundingClientRect(); return [r.left, r.top, r.width, r.height]', element)
        return (int(left + (width // 2 if x is None else x)), int(top + (height // 2 if y is None else y)))

    def press(self, path):
        """The left button down at the first point, moved along the others, up at the last."""
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(*path[0]).click_and_hold()
        for at in path[1:]:
            actions.pointer_action.move_to_location(*at)
        actions.pointer_action.release()
        actions.perform()
        self.idle()

    def menu(self, target):
        """The designer's pop-up menu over target, once the server has answered the right button."""
        ActionChains(self.driver).context_click(target).perform()
        self.idle()

    def menu_item(self, caption):
        return wait_for(lambda: next((i for i in self.driver.find_elements(By.CSS_SELECTOR, '.menu .item')
                                      if i.text.split('\n')[0] == caption), None), message=f'the menu item {caption}')

    def answer(self, text, button):
        """The message box saying text answered."""
        wait_for(lambda: text in self.driver.execute_script(
            'const m = erpApp.entries.get(erpApp.modalId); return m ? m.el.innerText : ""'), message=text)
        self.click(button)

    def test_a_field_dragged_onto_the_page_prints_under_the_new_format(self):
        driver = self.driver
        # Room for the designed form and its tool windows side by side.
        driver.set_window_size(1280, 1000)
        driver.get(self.host.url)
        self.find('frmKesr52')
        self.idle()
        # The report as it prints before the designer.
        before = self.preview_page()

        self.click('btnDesign')
        band = self.find('DetailBand1')
        self.find('frmDesignerFields')
        self.assertFalse(self.node('txtMA003')['visible'] and self.node('txtMA003')['enabled'])

        # The off-page customer full name dragged from the field list onto the band.
        row = wait_for(lambda: next((r for r in self.find('lvFields').find_elements(By.CSS_SELECTOR, 'tr[data-row]')
                                     if 'txtMA003' in r.text), None), message='the field txtMA003')
        driver.execute_script('arguments[0].scrollIntoView({block: "nearest"})', row)
        band_picture = band.find_element(By.TAG_NAME, 'img').get_attribute('src')
        start = self.point(row)
        # (a point of the band that no tool window covers)
        drop = self.point(band, 560, 80)
        self.press([start, (start[0] + 5, start[1] + 5), (drop[0] + 10, drop[1]), drop])
        text = self.node('txtMA003')
        self.assertTrue(text['enabled'])
        self.assertEqual(text['bounds'][:2], [560, 80])
        # The band's picture follows, with the grab squares of the selection.
        wait_for(lambda: band.find_element(By.TAG_NAME, 'img').get_attribute('src') != band_picture, message='the band repainted')

        # Moved with the mouse: snapped to the grid.
        grip = self.point(self.find('txtMA003'))
        self.press([grip, (grip[0] + 9, grip[1] + 3)])
        moved = self.node('txtMA003')['bounds']
        self.assertEqual(moved[:2], [568, 80])

        # The property list: the row picked, the value typed, Enter.
        row = wait_for(lambda: next((r for r in self.find('lvProperties').find_elements(By.CSS_SELECTOR, 'tr[data-row]')
                                     if r.text.split(' ')[0] == 'Left'), None), message='the row Left')
        row.click()
        self.idle()
        self.type_into(self.find('edValue').find_element(By.TAG_NAME, 'input'), '600')
        self.find('edValue').find_element(By.TAG_NAME, 'input').send_keys(Keys.ENTER)
        self.idle()
        self.assertEqual(self.node('txtMA003')['bounds'][0], 600)
        save_shot(driver, 'web-designer')

        # An extended column dragged from its tool window becomes a new data text.
        row = next(r for r in self.find('lvExtending').find_elements(By.CSS_SELECTOR, 'tr[data-row]') if 'MA013' in r.text)
        driver.execute_script('arguments[0].scrollIntoView({block: "nearest"})', row)
        start = self.point(row)
        drop = self.point(band, 600, 120)
        self.press([start, (start[0] + 5, start[1] + 5), drop])
        added = wait_for(lambda: self.driver.execute_script(
            'for (const e of erpApp.entries.values()) if (e.node.name.startsWith("ExTxt")) return e.node.name'),
            message='the new data text')
        self.assertEqual(self.node(added)['bounds'], [600, 120, 100, 13])
        # Selected, then resized from its right edge: the edge snaps to the grid.
        self.press([self.point(self.find(added))])
        edge = self.point(band, 699, 126)
        self.press([edge, (edge[0] + 12, edge[1])])
        self.assertEqual(self.node(added)['bounds'], [600, 120, 112, 13])

        # The pop-up menu: Delete is offered for the added text once the menu's pop-up handler has
        # run; the alignment dialog is a modal layer.
        self.menu(self.find(added))
        self.assertNotIn('disabled', self.menu_item('删除(Del)').get_attribute('class'))
        self.menu_item('元件对齐').click()
        self.idle()
        wait_for(lambda: self.driver.find_element(By.ID, 'modal-layer').is_displayed(), message='the modal layer')
        self.find('rgHorizontal')
        save_shot(driver, 'web-designer-align')
        self.click('Cancel')
        self.gone('rgHorizontal')
        self.assertEqual(self.node('txtMA003')['bounds'][:2], [600, 80])

        # Saved under a new name from the pop-up menu.
        self.menu(self.find('txtMA003'))
        self.menu_item('另存格式(N)').click()
        self.type_into(self.find('Edit').find_element(By.TAG_NAME, 'input'), FORMAT)
        self.click('OK')
        self.answer('另存格式档成功，当前的格式档名称变为：' + FORMAT, 'OK')

        # Ctrl+F12 ends the designer, from the property list as from the page; nothing more to save.
        self.find('edValue').find_element(By.TAG_NAME, 'input').click()
        ActionChains(driver).key_down(Keys.CONTROL).send_keys(Keys.F12).key_up(Keys.CONTROL).perform()
        self.idle()
        self.answer('你是否想要保存呢?', 'No')
        self.gone('frmDesignerFields')
        self.gone('DetailBand1')
        # The key-ups of Ctrl+F12 came for a page that was gone: refused, and nothing else.
        refused = driver.execute_script('const e = erpApp.errors.splice(0); return e')
        self.assertTrue(all('hidden' in e or 'unknown' in e for e in refused), refused)

        # The report run with the new format shows the text where it was placed.
        after = self.preview_page()
        change = driver.execute_async_script(PICTURE_CHANGE, before, after)
        # Only the placed text changed: a small spot right of the middle, near the top.
        self.assertTrue(0 < change.get('count', 0) < 2000, change)
        self.assertGreater(change['left'], change['width'] // 2, change)
        self.assertLess(change['bottom'], change['height'] // 3, change)
        self.failIfServerRefused()


if __name__ == '__main__':
    main('__main__')
