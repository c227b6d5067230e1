import { Check, Server } from 'lucide-react';
import { useId, useRef, useState, type KeyboardEvent } from 'react';

import { ApiError } from './api-error';
import {
  checkServerAddress,
  normalizeServerAddress,
  serverAddress,
  serverAddressIsCustom,
  setServerAddress,
  type AddressCheck,
} from './server-address';
import './server-address-panel.css';

export const ADDRESS_PLACEHOLDER = 'tarvel.company.ru или 192.168.1.10:8000';
export const ADDRESS_HELP =
  'Это адрес сервера вашей организации. Его выдаёт администратор; программа запомнит его и больше спрашивать не будет.';

/**
 * A failed sign-in points at the address only when nothing answered: a wrong name or phrase came from a server
 * that works, and opening the panel then would send the person after the wrong cause.
 */
export function failedForLackOfResponse(error: unknown): boolean {
  return error instanceof ApiError && (error.isNetworkError || error.code === 'network_error');
}

/** The address in force as a person reads it: "same origin" means nothing to them, the page's origin does. */
function shownAddress(): string {
  return serverAddress() || window.location.origin;
}

interface ServerAddressPanelProps {
  /** The last sign-in attempt's failure, if any; a failure without a response opens the panel by itself. */
  lastAttemptError?: unknown;
}

export function ServerAddressPanel({ lastAttemptError }: ServerAddressPanelProps) {
  // null until the person opens or collapses the panel by hand; from then on their choice governs.
  const [openedByHand, setOpenedByHand] = useState<boolean | null>(null);
  const open = openedByHand ?? failedForLackOfResponse(lastAttemptError);
  const returnFocus = useRef(false);

  if (!open) {
    return (
      <div className="server-address">
        <button
          type="button"
          className="server-address__line"
          aria-expanded={false}
          ref={(line) => {
            // After "Свернуть" the focused button is gone; keep keyboard users where the panel was.
            if (line !== null && returnFocus.current) {
              returnFocus.current = false;
              line.focus();
            }
          }}
          onClick={() => {
            setOpenedByHand(true);
          }}
        >
          <Server className="server-address__icon" aria-hidden="true" size={16} />
          <span>
            {serverAddressIsCustom() ? 'Сервер: ' : 'Сервер по умолчанию: '}
            <span className="server-address__value">{shownAddress()}</span>
          </span>
        </button>
      </div>
    );
  }

  return (
    <div className="server-address server-address--open">
      <AddressForm
        focusOnOpen={openedByHand === true}
        onCollapse={() => {
          returnFocus.current = true;
          setOpenedByHand(false);
        }}
      />
    </div>
  );
}

interface AddressFormProps {
  focusOnOpen: boolean;
  onCollapse: () => void;
}

function AddressForm({ focusOnOpen, onCollapse }: AddressFormProps) {
  const [typed, setTyped] = useState(serverAddress);
  const [checking, setChecking] = useState(false);
  const [result, setResult] = useState<AddressCheck | null>(null);
  // A state flag lags one render behind a fast double press; the ref does not, so one check runs at a time.
  const inFlight = useRef(false);
  const fieldId = useId();
  const helpId = useId();

  async function checkAndSave() {
    if (inFlight.current) return;
    inFlight.current = true;
    setChecking(true);
    setResult(null);
    const check = await checkServerAddress(typed);
    if (check.ok) {
      setServerAddress(typed);
      setTyped(normalizeServerAddress(typed));
    }
    inFlight.current = false;
    setChecking(false);
    setResult(check);
  }

  function onFieldKey(event: KeyboardEvent<HTMLInputElement>) {
    // The panel sits inside the sign-in form: Enter here means "check this address", not "sign in".
    if (event.key === 'Enter') {
      event.preventDefault();
      void checkAndSave();
    }
  }

  return (
    <>
      <label className="server-address__label" htmlFor={fieldId}>
        Адрес сервера
      </label>
      <input
        id={fieldId}
        className="server-address__field"
        type="text"
        inputMode="url"
        autoComplete="off"
        autoCapitalize="off"
        spellCheck={false}
        // Opened by the person: they came to type. Opened by itself after a failed sign-in: the sign-in
        // screen decides where the focus goes.
        autoFocus={focusOnOpen}
        value={typed}
        placeholder={ADDRESS_PLACEHOLDER}
        aria-describedby={helpId}
        onChange={(event) => {
          setTyped(event.target.value);
        }}
        onKeyDown={onFieldKey}
      />
      <p className="server-address__help" id={helpId}>
        {ADDRESS_HELP}
      </p>
      <div className="server-address__actions">
        <button
          type="button"
          className="server-address__button server-address__button--primary"
          aria-busy={checking}
          onClick={() => {
            void checkAndSave();
          }}
        >
          {checking ? 'Проверяем связь…' : 'Проверить и сохранить'}
        </button>
        <button type="button" className="server-address__button" onClick={onCollapse}>
          Свернуть
        </button>
      </div>
      <p className="server-address__result" role="status">
        {result === null ? null : result.ok ? (
          <span className="server-address__saved">
            <Check className="server-address__check" aria-hidden="true" size={16} />
            Адрес сохранён. Можно входить.
          </span>
        ) : (
          <span className="server-address__refused">{`Не сохранила: ${result.reason ?? 'сервер не ответил'}.`}</span>
        )}
      </p>
    </>
  );
}
