import { useEffect, useId } from 'react';

import { следитьЗаОбновлениями } from '@/shared/desktop/update';
import { useОбновление } from '@/shared/desktop/use-update';

import './update-strip.css';

/**
 * The offer to install a downloaded update, across the bottom of the window. Mounted once, outside the protected
 * area, so it keeps working on the sign-in screen; it also starts the check cycle for the whole run. Never modal
 * and never takes focus: installing restarts the program, and the person may be in the middle of an unsaved form.
 *
 * Screen readers hear the offer once, politely: the sentence goes into a live region that is always present,
 * while the buttons stay outside it, so "Устанавливаю…" is not announced as a second offer.
 */
export function ПлашкаОбновления() {
  const {
    этап: stage,
    версия: version,
    виден: shown,
    обновить: install,
    отложить: postpone,
  } = useОбновление();
  const textId = useId();

  useEffect(() => следитьЗаОбновлениями(), []);

  const text = `Готова новая версия ${version ?? ''}. Обновление займёт около полуминуты, программа откроется снова.`;
  const installing = stage === 'ставится';
  return (
    <>
      <div className="visually-hidden" role="status">
        {shown ? text : ''}
      </div>
      {shown && (
        <section className="update-strip" aria-labelledby={textId} data-print="скрыть">
          <p className="update-strip__text" id={textId}>
            {text}
          </p>
          <div className="update-strip__actions">
            <button
              type="button"
              className="update-strip__button update-strip__button--primary"
              disabled={installing}
              onClick={() => {
                void install();
              }}
            >
              {installing ? 'Устанавливаю…' : 'Обновить'}
            </button>
            <button type="button" className="update-strip__button" disabled={installing} onClick={postpone}>
              Позже
            </button>
          </div>
        </section>
      )}
    </>
  );
}
