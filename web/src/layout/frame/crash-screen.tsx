import { RotateCcw } from 'lucide-react';
import { Link, useRouteError } from 'react-router';

import './crash-screen.css';

/**
 * What the person can read of a thrown value: the message of an error object, or the value itself when it is
 * a non-blank text. Anything else has nothing worth a line, and a line without content would only puzzle.
 */
export function crashDetail(thrown: unknown): string | null {
  let text: unknown = thrown;
  if (thrown instanceof Error) text = thrown.message;
  else if (typeof thrown === 'object' && thrown !== null && 'message' in thrown) text = thrown.message;
  return typeof text === 'string' && text.trim() !== '' ? text : null;
}

interface CrashScreenProps {
  error: unknown;
}

/**
 * Shown in place of a screen that threw while drawing. It says plainly that nothing was lost, and gives the
 * technical line because people send a screenshot of it.
 */
export function CrashScreen({ error }: CrashScreenProps) {
  const detail = crashDetail(error);
  return (
    <div className="crash-screen" role="alert">
      <div className="crash-screen__body">
        <p className="crash-screen__title">Экран не удалось показать</p>
        <p className="crash-screen__text">
          Программа остановилась на середине отрисовки. Данные при этом не пострадали: ничего не сохранялось и
          не отправлялось.
        </p>
        {detail !== null && <p className="crash-screen__detail">Что именно случилось: {detail}</p>}
        <div className="crash-screen__actions">
          <button
            type="button"
            className="crash-screen__button"
            onClick={() => {
              window.location.reload();
            }}
          >
            <RotateCcw aria-hidden="true" size={16} />
            Обновить экран
          </button>
          <Link className="crash-screen__link" to="/">
            На стартовый экран
          </Link>
        </div>
      </div>
    </div>
  );
}

/** The crash screen of one route level, fed with what that level threw. */
export function RouteCrashScreen() {
  return <CrashScreen error={useRouteError()} />;
}
