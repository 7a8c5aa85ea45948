// The most stages the editor builds reach the gear data window, which shows its form (never
// "Loading..." for good), and its Apply comes back to the editor. Desktop mode is played by a fake
// shell: the main page and its gear window pages are tabs of one browser on the bus of their run.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { maxStages } from '../src/core/trainLimits';
import { launchChromium, openEditor, pageErrors, startStaticServer, waitForText, type BrowserSession, type StaticServer } from './harness';

let server: StaticServer;
let desktop: BrowserSession;

before(async () => {
  server = await startStaticServer();
  desktop = await launchChromium({ webgl: false });
  // The desktop program's bridge, played by the test: it opens every window and records the calls.
  await desktop.context.addInitScript(`(() => {
    const calls = [];
    window.__shellCalls = calls;
    const answers = { get_app_version: '1.2.4', get_installer_selected_language: null, take_launch_open_file: null, check_for_update: null };
    window.__GIRANDEL_SHELL__ = {
      invoke(name, args) {
        calls.push({ name, args });
        return Promise.resolve(name in answers ? answers[name] : true);
      },
    };
  })();`);
});

after(async () => {
  await desktop?.close();
  await server?.close();
});

interface ShellCall {
  name: string;
  args: Record<string, unknown>;
}
const gearWindowOpenings = (page: Page) =>
  page.evaluate(() => (window as unknown as { __shellCalls: ShellCall[] }).__shellCalls.filter((c) => c.name === 'open_aux_window' && c.args.kind === 'gear-profile'));
const nativeMenu = (page: Page, id: string) =>
  page.evaluate((menuId) => window.dispatchEvent(new CustomEvent('girandel-native-menu', { detail: { id: menuId } })), id);

async function gearWindow(scope: string): Promise<Page> {
  const page = await desktop.context.newPage();
  await page.goto(`${server.url}#popup=gear-profile&busScope=${scope}`);
  await page.getByTestId('aux-page-gear-profile').waitFor();
  return page;
}

describe('the gear data window with the most stages', () => {
  it(`builds ${maxStages} stages and no more, and the window shows them and applies a change to the last`, async () => {
    const main = await openEditor(desktop, server.url, { storage: { lang: 'en' } });
    for (let n = 2; n <= maxStages; n++) {
      await main.keyboard.press('Control+l');
      await main.getByTestId(`stage-${n}`).waitFor();
    }
    // One more, from the shortcut, the native menu and the toolbar: none is built.
    const addPlanetary = main.getByTestId('action-add-planetary');
    await main.waitForFunction(() => document.querySelector<HTMLButtonElement>('[data-testid="action-add-planetary"]')?.disabled === true);
    await main.keyboard.press('Control+l');
    await nativeMenu(main, 'tools.add_planetary');
    await addPlanetary.click({ force: true });
    assert.equal(await main.getByTestId(`stage-${maxStages + 1}`).count(), 0);
    assert.equal(await main.locator('[data-testid^="stage-"]').count(), maxStages);

    await nativeMenu(main, 'tools.gear_profile');
    await main.waitForFunction(() => (window as unknown as { __shellCalls: ShellCall[] }).__shellCalls.some((c) => c.name === 'open_aux_window' && c.args.kind === 'gear-profile'));
    const scope = String((await gearWindowOpenings(main)).at(-1)!.args.busScope);
    const gear = await gearWindow(scope);
    await waitForText(gear.getByTestId('gear-window-gearWidth'), '10.0');
    assert.equal(await gear.getByTestId('aux-loading').count(), 0);

    // One column per stage; the last stage's helix angle applied reaches a second window through the editor.
    await gear.getByTestId('gear-window-sameData').click();
    const lastHelix = gear.getByTestId(`gear-window-${maxStages}-helixAngleDeg`);
    await lastHelix.fill('15');
    await gear.getByTestId('gear-window-apply').click();
    const other = await gearWindow(scope);
    await waitForText(other.getByTestId(`gear-window-${maxStages}-helixAngleDeg`), '15.0');
    await waitForText(other.getByTestId('gear-window-1-helixAngleDeg'), '0.0');
    assert.deepEqual(pageErrors(main), []);
    assert.deepEqual(pageErrors(gear), []);
    await gear.close();
    await other.close();
  });
});
