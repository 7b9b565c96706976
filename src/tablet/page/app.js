'use strict';
// The questionnaire page of the second device. It shows what the server says
// is due and sends each answer; an answer counts as given only once the
// server has saved it. The page asks for the state every few seconds, so a
// pause, the end or a lost connection shows without a click.
(function () {
  const PollMilliseconds = 2500;
  const Sections = ['loading', 'question', 'paused', 'finished', 'ended'];
  const Reconnecting = 'Die Verbindung ist unterbrochen – es wird neu verbunden …';
  const Lost = 'Die Verbindung ist nicht mehr gültig. Bitte wenden Sie sich an die Untersuchungsleitung.';

  let current = null;
  let busy = false;
  let timer = null;

  const byId = (id) => document.getElementById(id);
  const answerButtons = () => Array.from(document.querySelectorAll('.answer'));

  function show(name) {
    for (const section of Sections)
      byId(section).hidden = section !== name;
  }

  function tell(text, problem) {
    const status = byId('status');
    status.textContent = text;
    status.classList.toggle('problem', Boolean(problem));
  }

  function over(state) {
    return state && (state.state === 'finished' || state.state === 'ended');
  }

  async function call(method, path, body) {
    const options = { method: method, credentials: 'same-origin', cache: 'no-store', headers: {} };
    if (method === 'POST') {
      options.headers['X-Merla-Request'] = '1';
      options.headers['Content-Type'] = 'application/json';
      options.body = JSON.stringify(body || {});
    }
    const response = await fetch(path, options);
    let data = null;
    try {
      data = await response.json();
    } catch (e) {
      data = null;
    }
    return { status: response.status, data: data };
  }

  function render(state) {
    const before = current;
    current = state;
    if (state.state !== 'question') {
      show(state.state);
      if (over(state))
        clearTimeout(timer);
      return;
    }
    show('question');
    byId('situation').textContent = state.situation;
    const heading = byId('item');
    heading.textContent = state.item;
    answerButtons().forEach(function (button, k) {
      button.textContent = state.captions[k];
      button.setAttribute('aria-pressed', state.marked === k ? 'true' : 'false');
    });
    byId('back').disabled = state.atStart;
    byId('progress').textContent = state.answered + ' von ' + state.total + ' beantwortet';
    // A screen reader reads the new item at once.
    if (!before || before.id !== state.id)
      heading.focus();
  }

  function enable(enabled) {
    answerButtons().concat([byId('back')]).forEach(function (button) {
      button.disabled = !enabled || (button.id === 'back' && current && current.atStart);
    });
  }

  function schedule() {
    clearTimeout(timer);
    if (!over(current))
      timer = setTimeout(poll, PollMilliseconds);
  }

  async function poll() {
    if (!busy) {
      try {
        const reply = await call('GET', '/api/state');
        if (reply.status === 200) {
          tell('');
          render(reply.data);
        } else if (reply.status === 401 || reply.status === 403) {
          tell(Lost, true);
        }
      } catch (e) {
        tell(Reconnecting, true);
      }
    }
    schedule();
  }

  async function send(path, body, confirmation) {
    if (busy || !current || current.state !== 'question')
      return;
    busy = true;
    enable(false);
    tell('Wird gespeichert …');
    try {
      const reply = await call('POST', path, body);
      if (reply.status === 200) {
        tell(confirmation);
        render(reply.data);
      } else if (reply.status === 500) {
        tell(reply.data && reply.data.error ? reply.data.error : 'Antwort nicht gespeichert', true);
      } else if (reply.status === 409 && reply.data) {
        render(reply.data);
      } else {
        // The page was behind the server (another tap, a reload elsewhere):
        // it shows what is due now.
        busy = false;
        await poll();
      }
    } catch (e) {
      tell(Reconnecting, true);
    }
    busy = false;
    enable(true);
    schedule();
  }

  answerButtons().forEach(function (button) {
    button.addEventListener('click', function () {
      send('/api/answer', { item: current.id, value: Number(button.dataset.value) }, 'Antwort gespeichert.');
    });
  });
  byId('back').addEventListener('click', function () {
    send('/api/back', {}, '');
  });
  window.addEventListener('online', poll);
  poll();
})();
