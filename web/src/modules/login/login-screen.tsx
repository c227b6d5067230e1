import { CircleAlert, Eye, EyeOff, LoaderCircle, Lock, ShieldCheck, User } from 'lucide-react';
import { useId, useRef, useState, type ReactNode, type SyntheticEvent } from 'react';
import { useLocation, useNavigate, useSearchParams } from 'react-router';

import { ApiError } from '@/shared/api/api-error';
import { ServerAddressPanel } from '@/shared/api/server-address-panel';
import type { ErrorEnvelope } from '@/shared/api/wire';
import { login } from '@/shared/auth/session';
import { ThemeSwitch } from '@/shared/theme/theme-switch';
import { Button, IconButton } from '@/shared/ui/button';
import { Divider } from '@/shared/ui/divider';

import { destinationAfterSignIn } from './destination';
import './login-screen.css';

/** Shown for a failure that is not a server's or the network's: a fault inside the client itself. */
export const UNKNOWN_SIGN_IN_FAILURE: Readonly<ErrorEnvelope> = Object.freeze({
  code: 'unknown_error',
  message: 'вход не удался по неизвестной причине',
  next_action: 'повторите попытку; не помогло — сообщите администратору',
});

interface FieldMessages {
  login?: string;
  password?: string;
}

/** Both fields are checked in one pass, so the person sees everything that is missing at once. */
export function checkFields(loginName: string, phrase: string): FieldMessages {
  return {
    ...(loginName.trim() === '' ? { login: 'Введите имя входа' } : {}),
    ...(phrase === '' ? { password: 'Введите фразу для входа' } : {}),
  };
}

// Only the two members that have a field here; a message about anything else has nowhere to go.
function fieldMessagesOf(envelope: ErrorEnvelope): FieldMessages {
  const fields = envelope.fields ?? {};
  return {
    ...(typeof fields.login === 'string' ? { login: fields.login } : {}),
    ...(typeof fields.password === 'string' ? { password: fields.password } : {}),
  };
}

// What the gate left in the history entry: the address the person was sent away from, and whose screen it was.
function sentFrom(state: unknown): { from: unknown; fromUser: unknown } {
  if (typeof state !== 'object' || state === null) return { from: undefined, fromUser: undefined };
  return {
    from: 'from' in state ? state.from : undefined,
    fromUser: 'fromUser' in state ? state.fromUser : undefined,
  };
}

interface FieldProps {
  label: string;
  icon: ReactNode;
  message: string | undefined;
  trailing?: ReactNode;
  children: (ids: { id: string; describedBy: string | undefined }) => ReactNode;
}

function Field({ label, icon, message, trailing, children }: FieldProps) {
  const id = useId();
  const messageId = useId();
  return (
    <div className="login-field">
      <label className="login-field__label" htmlFor={id}>
        {label}
      </label>
      <div className="login-field__box" data-invalid={message !== undefined}>
        <span className="login-field__icon" aria-hidden="true">
          {icon}
        </span>
        {children({ id, describedBy: message === undefined ? undefined : messageId })}
        {trailing}
      </div>
      {message !== undefined && (
        <p className="login-field__message" id={messageId}>
          {message}
        </p>
      )}
    </div>
  );
}

/** The sign-in screen at "/login". */
export function LoginScreen() {
  const navigate = useNavigate();
  const location = useLocation();
  const [searchParams] = useSearchParams();
  const [loginName, setLoginName] = useState('');
  const [phrase, setPhrase] = useState('');
  const [phraseShown, setPhraseShown] = useState(false);
  const [fieldMessages, setFieldMessages] = useState<FieldMessages>({});
  const [failure, setFailure] = useState<ErrorEnvelope | null>(null);
  const [lastError, setLastError] = useState<unknown>(undefined);
  const [sending, setSending] = useState(false);
  // A state flag lags one render behind a fast second Enter; the ref does not, so one request goes out.
  const inFlight = useRef(false);
  const loginField = useRef<HTMLInputElement>(null);
  const phraseField = useRef<HTMLInputElement>(null);

  async function submit(event: SyntheticEvent<HTMLFormElement>) {
    event.preventDefault();
    if (inFlight.current) return;
    const missing = checkFields(loginName, phrase);
    if (missing.login !== undefined || missing.password !== undefined) {
      setFieldMessages(missing);
      (missing.login !== undefined ? loginField : phraseField).current?.focus();
      return;
    }
    inFlight.current = true;
    setSending(true);
    setFailure(null);
    setFieldMessages({});
    try {
      const user = await login(loginName, phrase);
      void navigate(
        destinationAfterSignIn({ next: searchParams.get('next'), ...sentFrom(location.state), user }),
        { replace: true },
      );
    } catch (error) {
      const envelope = error instanceof ApiError ? error.envelope : UNKNOWN_SIGN_IN_FAILURE;
      setFailure(envelope);
      setLastError(error);
      setFieldMessages(fieldMessagesOf(envelope));
    } finally {
      inFlight.current = false;
      setSending(false);
    }
  }

  return (
    <main className="login-screen">
      <form
        className="login-card"
        noValidate
        aria-labelledby="login-title"
        onSubmit={(event) => {
          void submit(event);
        }}
      >
        <div className="login-card__mark" aria-hidden="true">
          <ShieldCheck size={28} />
        </div>
        <h1 className="login-card__title" id="login-title">
          Тарвел
        </h1>
        <p className="login-card__lead">Войдите по имени и фразе, выданным администратором.</p>
        <Divider />

        {failure !== null && (
          <div className="login-card__alert" role="alert">
            <CircleAlert className="login-card__alert-icon" aria-hidden="true" size={20} />
            <div>
              <p className="login-card__alert-message">{failure.message}</p>
              {failure.next_action !== undefined && failure.next_action !== '' && (
                <p className="login-card__alert-line">{failure.next_action}</p>
              )}
            </div>
          </div>
        )}

        <Field label="Имя входа" icon={<User size={16} />} message={fieldMessages.login}>
          {({ id, describedBy }) => (
            <input
              id={id}
              ref={loginField}
              className="login-field__input"
              type="text"
              name="username"
              autoComplete="username"
              autoCapitalize="off"
              spellCheck={false}
              // The only thing to do on this screen is to type the name.
              autoFocus
              value={loginName}
              aria-invalid={describedBy !== undefined}
              aria-describedby={describedBy}
              onChange={(event) => {
                setLoginName(event.target.value);
              }}
            />
          )}
        </Field>

        <Field
          label="Фраза для входа"
          icon={<Lock size={16} />}
          message={fieldMessages.password}
          trailing={
            <IconButton
              className="login-field__eye"
              label={phraseShown ? 'Скрыть фразу' : 'Показать фразу'}
              onClick={() => {
                setPhraseShown((shown) => !shown);
              }}
            >
              {phraseShown ? <EyeOff aria-hidden="true" /> : <Eye aria-hidden="true" />}
            </IconButton>
          }
        >
          {({ id, describedBy }) => (
            <input
              id={id}
              ref={phraseField}
              className="login-field__input"
              type={phraseShown ? 'text' : 'password'}
              name="password"
              autoComplete="current-password"
              autoCapitalize="off"
              spellCheck={false}
              value={phrase}
              aria-invalid={describedBy !== undefined}
              aria-describedby={describedBy}
              onChange={(event) => {
                setPhrase(event.target.value);
              }}
            />
          )}
        </Field>

        <ServerAddressPanel lastAttemptError={lastError} />

        {/* Stays pressable while the request runs: a further press is ignored, and the line below says why. */}
        <Button type="submit" variant="primary" className="login-card__submit" aria-busy={sending}>
          {sending && <LoaderCircle className="login-card__spinner" aria-hidden="true" />}
          {sending ? 'Проверяем имя и фразу…' : 'Войти'}
        </Button>
        <p className="login-card__pending" role="status">
          {sending ? 'Запрос уже ушёл, ждём ответ сервера.' : ''}
        </p>
      </form>
      <div className="login-screen__corner">
        <ThemeSwitch />
      </div>
    </main>
  );
}
