// The save-video window in the browser: the fields it shows for the main page's state, in both
// languages, and the request it sends back. The test plays the main page on the window bus and the
// desktop program through a fake shell.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { pageErrors, startEnvironment, stopEnvironment, waitForText, type E2EEnvironment } from './harness';

let env: E2EEnvironment;
before(async () => {
  env = await startEnvironment({ webgl: false });
});
after(() => stopEnvironment(env));

const msvc = { id: 'msvc', label: 'Microsoft Video 1 - Low Resolution (MSVC)' };
const x264 = { id: 'x264vfw', label: 'x264vfw - H.264/MPEG-4 AVC codec (x264)' };

interface Seen {
  bus: Record<string, unknown>[];
  calls: { name: string; args: unknown }[];
}

/**
 * The save-video page of a bus scope, with a fake shell and a stand-in of the main page that records
 * what the page posts and answers its request with `state` (none: no answer). With `holdConfigure`,
 * the fake's answers to the encoder settings wait until `answerConfigure`.
 */
async function openSaveVideo(lang: 'en' | 'pt', state: Record<string, unknown> | null, holdConfigure = false): Promise<Page> {
  const page = await env.session.context.newPage();
  const scope = `e2e${Math.random().toString(36).slice(2)}`;
  await page.addInitScript(
    ({ lang, state, scope, holdConfigure }) => {
      localStorage.clear();
      localStorage.setItem('lang', lang);
      const seen = { bus: [] as Record<string, unknown>[], calls: [] as { name: string; args: unknown }[] };
      (window as unknown as { __seen: typeof seen }).__seen = seen;
      const held: (() => void)[] = [];
      (window as unknown as { __heldConfigure: typeof held }).__heldConfigure = held;
      (window as unknown as { __GIRANDEL_SHELL__: unknown }).__GIRANDEL_SHELL__ = {
        invoke(name: string, args: unknown) {
          seen.calls.push({ name, args });
          if (name === 'configure_video_avi_encoder') {
            const encoder = (args as { encoder: string }).encoder;
            // No named function in here: the test runner's transform would name it with a helper the page lacks.
            return new Promise((resolve, reject) => {
              held.push(() => (encoder === 'x264vfw' ? reject('Could not show the x264vfw settings.') : resolve(true)));
              if (!holdConfigure) held.splice(0).forEach((f) => f());
            });
          }
          if (name === 'get_installer_selected_language') return Promise.resolve(null);
          return Promise.resolve(true);
        },
      };
      const main = new BroadcastChannel(`girandel-aux-window-bus-v1-${scope}`);
      main.onmessage = (event) => {
        seen.bus.push(event.data);
        if (event.data?.type === 'video.request' && state) main.postMessage({ type: 'video.state', state });
      };
    },
    { lang, state, scope, holdConfigure },
  );
  await page.goto(`${env.server.url}#popup=save-video&busScope=${scope}`);
  await page.getByTestId('save-video-window').waitFor();
  return page;
}

/** Answers the held calls for the encoder settings, once there is one. */
async function answerConfigure(page: Page): Promise<void> {
  await page.waitForFunction(() => (window as unknown as { __heldConfigure: unknown[] }).__heldConfigure.length > 0);
  // In a task of its own: an answer may raise an alert, which would hold this evaluation open.
  await page.evaluate(() => {
    setTimeout(() => {
      for (const answer of (window as unknown as { __heldConfigure: (() => void)[] }).__heldConfigure.splice(0)) answer();
    });
  });
}

const seen = (page: Page) => page.evaluate(() => (window as unknown as { __seen: Seen }).__seen);
const value = (page: Page, id: string) => page.locator(`#${id}`).inputValue();
const optionTexts = (page: Page, id: string) => page.locator(`#${id} option`).allTextContents();

async function waitForClose(page: Page): Promise<Seen> {
  await page.waitForFunction(() =>
    (window as unknown as { __seen: Seen }).__seen.calls.some((c) => c.name === 'close_current_window'),
  );
  return seen(page);
}

describe('save-video window', () => {
  it('shows the main page\'s state in English, made valid, and sends the edited request on OK', async () => {
    const page = await openSaveVideo('pt', {
      lang: 'en',
      request: { format: 'avi', durationSeconds: 0.2, encoder: 'x264vfw', quality: 'high', frameMode: 'center16x9', recordFromStart: true },
      encoders: [msvc, { ...x264, label: `  ${x264.label}  ` }],
    });
    await waitForText(page.locator('#save-video-duration'), '1');
    assert.equal(await page.locator('fieldset > div').first().textContent(), 'Save video');
    for (const text of ['Duration (seconds)', 'Format', 'Quality', 'Capture area', 'Record from start', 'Video encoder']) {
      assert.equal(await page.getByText(text, { exact: true }).count(), 1, text);
    }
    assert.equal(await value(page, 'save-video-format'), 'avi');
    assert.equal(await value(page, 'save-video-quality'), 'high');
    assert.equal(await value(page, 'save-video-frame-mode'), 'center16x9');
    assert.equal(await value(page, 'save-video-encoder'), 'x264vfw');
    assert.equal(await page.locator('#save-video-record-from-start').isChecked(), true);
    assert.deepEqual(await optionTexts(page, 'save-video-format'), ['WEBM', 'AVI']);
    assert.deepEqual(await optionTexts(page, 'save-video-quality'), ['Standard (720p, lower bitrate)', 'High (1080p, higher bitrate)']);
    assert.deepEqual(await optionTexts(page, 'save-video-frame-mode'), ['Render size (current window)', 'Centered 16:9 area']);
    assert.deepEqual(await optionTexts(page, 'save-video-encoder'), [msvc.label, x264.label]);
    assert.equal(await page.getByTestId('save-video-configure').textContent(), 'Configure encoder');
    assert.deepEqual(
      [await page.getByTestId('save-video-ok').textContent(), await page.getByTestId('save-video-cancel').textContent()],
      ['OK', 'Cancel'],
    );

    // Edits: a duration typed with a point, then a cleared field that keeps it; WebM hides the encoder.
    await page.locator('#save-video-duration').fill('12.5');
    await page.locator('#save-video-duration').fill('');
    await page.locator('#save-video-format').selectOption('webm');
    assert.equal(await page.locator('#save-video-encoder').count(), 0);
    assert.equal(await page.getByTestId('save-video-configure').count(), 0);
    await page.locator('#save-video-quality').selectOption('standard');
    await page.locator('#save-video-record-from-start').uncheck();
    await page.getByTestId('save-video-ok').click();

    const { bus, calls } = await waitForClose(page);
    assert.deepEqual(bus, [
      { type: 'video.request' },
      {
        type: 'video.export',
        request: { format: 'webm', durationSeconds: 12.5, encoder: 'x264vfw', quality: 'standard', frameMode: 'center16x9', recordFromStart: false },
      },
    ]);
    assert.ok(calls.some((c) => c.name === 'frontend_ready'));
    assert.deepEqual(pageErrors(page), []);
    await page.close();
  });

  it('starts in the stored Portuguese with the defaults when the main page does not answer, and Enter sends them', async () => {
    const page = await openSaveVideo('pt', null);
    assert.equal(await page.locator('fieldset > div').first().textContent(), 'Salvar vídeo');
    for (const text of ['Duração (segundos)', 'Formato', 'Qualidade', 'Área de captura', 'Gravar do início']) {
      assert.equal(await page.getByText(text, { exact: true }).count(), 1, text);
    }
    assert.deepEqual(await optionTexts(page, 'save-video-quality'), ['Padrão (720p, menor bitrate)', 'Alta (1080p, maior bitrate)']);
    assert.deepEqual(await optionTexts(page, 'save-video-frame-mode'), ['Tamanho da renderização (janela atual)', 'Área central 16:9']);
    assert.deepEqual(
      [await page.getByTestId('save-video-ok').textContent(), await page.getByTestId('save-video-cancel').textContent()],
      ['Ok', 'Cancelar'],
    );
    assert.equal(await value(page, 'save-video-duration'), '5');
    assert.equal(await page.locator('#save-video-encoder').count(), 0);
    await page.locator('#save-video-format').selectOption('avi');
    assert.equal(await page.getByText('Codificador de vídeo', { exact: true }).count(), 1);
    assert.deepEqual(await optionTexts(page, 'save-video-encoder'), ['Standard quality (smaller file)', 'High quality (larger file)']);
    await page.locator('#save-video-duration').fill('900');
    await page.locator('#save-video-duration').press('Enter');
    const { bus } = await waitForClose(page);
    assert.deepEqual(bus.at(-1), {
      type: 'video.export',
      request: { format: 'avi', durationSeconds: 600, encoder: 'msvc', quality: 'standard', frameMode: 'render', recordFromStart: false },
    });
    await page.close();
  });

  it('opens with the duration focused: a duration typed with a decimal comma and Enter send it', async () => {
    // As a user meets it: nothing clicked, the keys go wherever the window put the focus.
    const page = await openSaveVideo('pt', { lang: 'pt', request: { format: 'avi', durationSeconds: 7 }, encoders: [msvc] });
    await waitForText(page.locator('#save-video-duration'), '7');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'save-video-duration');
    await page.keyboard.type('12,5');
    assert.equal(await value(page, 'save-video-duration'), '12,5');
    await page.keyboard.press('Enter');
    const { bus } = await waitForClose(page);
    assert.deepEqual(bus.at(-1), {
      type: 'video.export',
      request: { format: 'avi', durationSeconds: 12.5, encoder: 'msvc', quality: 'standard', frameMode: 'render', recordFromStart: false },
    });
    await page.close();
  });

  it('checks the request against the encoders sent: x264vfw with a list of MSVC only shows and sends msvc', async () => {
    const page = await openSaveVideo('en', { lang: 'en', request: { format: 'avi', encoder: 'x264vfw', durationSeconds: 'ten' }, encoders: [msvc] });
    await waitForText(page.locator('#save-video-encoder'), 'msvc');
    assert.equal(await value(page, 'save-video-duration'), '5');
    assert.deepEqual(await optionTexts(page, 'save-video-encoder'), [msvc.label]);
    await page.locator('#save-video-quality').press('Enter');
    const { bus } = await waitForClose(page);
    assert.deepEqual(bus.at(-1), {
      type: 'video.export',
      request: { format: 'avi', durationSeconds: 5, encoder: 'msvc', quality: 'standard', frameMode: 'render', recordFromStart: false },
    });
    await page.close();
  });

  it('closes on Cancel without sending anything', async () => {
    const page = await openSaveVideo('en', { lang: 'en', request: {}, encoders: [msvc] });
    await page.getByTestId('save-video-cancel').click();
    const { bus } = await waitForClose(page);
    assert.deepEqual(bus, [{ type: 'video.request' }]);
    await page.close();
  });

  it('opens one settings dialog for two quick presses, and shows a failing one with the native text', async () => {
    // The fake holds its answer until the test has checked: however slow the machine, the second
    // press comes while the first dialog is open.
    const page = await openSaveVideo('en', { lang: 'en', request: { format: 'avi' }, encoders: [msvc, x264] }, true);
    await waitForText(page.locator('#save-video-format'), 'avi');
    const configure = page.getByTestId('save-video-configure');
    await configure.click();
    await configure.click({ force: true });
    assert.equal(await configure.isDisabled(), true);
    await answerConfigure(page);
    await page.waitForFunction(() => !(document.querySelector('[data-testid=save-video-configure]') as HTMLButtonElement).disabled);
    let calls = (await seen(page)).calls.filter((c) => c.name === 'configure_video_avi_encoder');
    assert.deepEqual(calls, [{ name: 'configure_video_avi_encoder', args: { encoder: 'msvc' } }]);

    await page.locator('#save-video-encoder').selectOption('x264vfw');
    const [dialog] = await Promise.all([page.waitForEvent('dialog'), configure.click().then(() => answerConfigure(page))]);
    assert.equal(dialog.message(), 'Could not open encoder settings.\nCould not show the x264vfw settings.');
    await dialog.dismiss();
    calls = (await seen(page)).calls.filter((c) => c.name === 'configure_video_avi_encoder');
    assert.equal(calls.length, 2);
    // The page is as it was: nothing sent, still open.
    assert.deepEqual((await seen(page)).bus, [{ type: 'video.request' }]);
    await page.close();
  });
});
