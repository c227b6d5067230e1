// A test page for the shared form fields and screen states, built apart from the product (e2e/support/
// forms-harness.ts) and served under the demo server's own origin by the end-to-end tests. No section screen
// exists yet to hold a form, so this page is where a real server refusal is shown under real fields.
//
// Address: ?view=form (default), ?view=states or ?view=pictures, and &theme=dark.

import '@fontsource-variable/inter';
import { Banknote, UserX } from 'lucide-react';
import { StrictMode, useRef, useState, type FormEvent } from 'react';
import { createRoot } from 'react-dom/client';

import { ApiError } from '@/shared/api/api-error';
import { request } from '@/shared/api/client';
import { CheckboxField } from '@/shared/forms/checkbox-field';
import { DateField } from '@/shared/forms/date-field';
import { useFormErrors } from '@/shared/forms/field-errors';
import { FilePicker } from '@/shared/forms/file-picker';
import { FormError } from '@/shared/forms/form-error';
import { MoneyField } from '@/shared/forms/number-field';
import { NO_VALUE, SelectField } from '@/shared/forms/select-field';
import { TextField } from '@/shared/forms/text-field';
import { formatRubles } from '@/shared/money/format';
import { применитьТему } from '@/shared/theme/theme';
import { Button } from '@/shared/ui/button';
import { EmptyState } from '@/shared/ui/empty-state';
import { Metric, MetricRow } from '@/shared/ui/metric';
import { ModalDialog, ModalDialogDismiss } from '@/shared/ui/modal-dialog';
import { StillPicture } from '@/shared/ui/pictures/empty-picture';
import { PICTURES, type ИмяКартинки } from '@/shared/ui/pictures/picture-shapes';
import { ScreenState } from '@/shared/ui/screen-state';
import '@/app/styles/tokens.css';
import '@/app/styles/base.css';
import './harness.css';

// The sign-in endpoint is the one command the demo server takes without a session, and it checks its fields.
const FIELDS = ['login', 'password', 'device_kind'] as const;

const DEVICES = [
  { value: 'desktop', label: 'Окно программы' },
  { value: 'web', label: 'Браузер' },
  // Not a kind the server knows: choosing it earns a refusal under this field.
  { value: 'tv', label: 'Телевизор' },
];

function SignInForm() {
  const form = useRef<HTMLFormElement>(null);
  const errors = useFormErrors(FIELDS, form);
  const [login, setLogin] = useState('');
  const [password, setPassword] = useState('');
  const [device, setDevice] = useState(NO_VALUE);
  const [since, setSince] = useState('');
  const [amount, setAmount] = useState('');
  const [file, setFile] = useState<File | null>(null);
  const [remember, setRemember] = useState(false);
  const [sending, setSending] = useState(false);
  const [signedIn, setSignedIn] = useState(false);

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (sending) return;
    setSending(true);
    try {
      await request('/api/v1/auth/login', {
        method: 'POST',
        body: { login, password, device_kind: device === NO_VALUE ? null : device },
        auth: false,
        retryOn401: false,
      });
      errors.setFailure(null);
      setSignedIn(true);
    } catch (error) {
      errors.setFailure(error);
    } finally {
      setSending(false);
    }
  }

  return (
    <form
      ref={form}
      className="harness__form"
      aria-label="Вход"
      noValidate
      onSubmit={(event) => void submit(event)}
    >
      <FormError failure={errors.failure} unplaced={errors.unplaced} />
      <TextField
        id="login"
        label="Имя входа"
        required
        autoComplete="username"
        value={login}
        error={errors.fieldError('login')}
        onChange={(next) => {
          setLogin(next);
          errors.edited('login');
        }}
      />
      <TextField
        id="password"
        label="Фраза для входа"
        type="password"
        required
        autoComplete="current-password"
        value={password}
        error={errors.fieldError('password')}
        onChange={(next) => {
          setPassword(next);
          errors.edited('password');
        }}
      />
      <SelectField
        id="device_kind"
        label="Где открыта программа"
        value={device}
        noneLabel="Не указывать"
        options={DEVICES}
        error={errors.fieldError('device_kind')}
        onChange={(next) => {
          setDevice(next);
          errors.edited('device_kind');
        }}
      />
      <DateField
        id="since"
        label="Работает с"
        value={since}
        hint="Как в приказе о приёме"
        onChange={setSince}
      />
      <MoneyField
        id="amount"
        label="Сумма на руках"
        subject="сумму на руках"
        value={amount}
        onChange={(next) => {
          setAmount(next);
        }}
      />
      <FilePicker id="scan" label="Скан заявления" file={file} onChange={setFile} />
      <CheckboxField
        id="remember"
        label="Запомнить имя входа"
        hint="Только на этом компьютере"
        checked={remember}
        onChange={setRemember}
      />
      <Button type="submit" variant="primary" aria-busy={sending}>
        Войти
      </Button>
      {signedIn && <p role="status">Вход выполнен</p>}
    </form>
  );
}

function States() {
  const [dialogOpen, setDialogOpen] = useState(false);
  return (
    <div className="harness__states">
      <MetricRow columns={3}>
        <Metric label="К выплате за август" value={formatRubles(12_523_600)} tone="важный" />
        <Metric label="Долги уволенных" value={formatRubles(1_250_000)} tone="тревожный" note="4 человека" />
        <Metric label="Не распределено" value={formatRubles(0)} tone="приглушённый" />
      </MetricRow>
      <section aria-label="Пустой список с картинкой" className="harness__panel">
        <EmptyState
          illustration="деньги"
          title="Денег под отчётом ни на ком нет"
          description="Все отчитались либо выдач ещё не было. Строка появится, как только финотдел оформит первую выдачу."
        />
      </section>
      <section aria-label="Пустой список под отбором" className="harness__panel">
        <EmptyState
          narrowed
          illustration="деньги"
          title="Под этот отбор никого нет"
          description="Список пуст из-за отбора, а не потому, что денег ни на ком не висит."
          action={<Button size="small">Снять отбор</Button>}
        />
      </section>
      <section aria-label="Ошибка загрузки" className="harness__panel">
        <ScreenState
          data={undefined}
          error={
            new ApiError(
              {
                code: 'network_error',
                message: 'нет связи с сервером',
                next_action: 'проверьте связь и нажмите «Повторить»',
              },
              null,
            )
          }
          subject="список людей с деньгами на руках"
          empty={null}
          onRetry={() => undefined}
        >
          {() => null}
        </ScreenState>
      </section>
      <Button
        onClick={() => {
          setDialogOpen(true);
        }}
      >
        Уволить
      </Button>
      <ModalDialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        icon={UserX}
        tone="danger"
        title="Уволить Иванова И. И. с 31.08.2026?"
        description={`Долг ${formatRubles(1_250_000)} останется за человеком и попадёт в реестр долгов.`}
        footer={
          <>
            <ModalDialogDismiss>
              <Button>Отмена</Button>
            </ModalDialogDismiss>
            <Button variant="danger">
              <Banknote aria-hidden="true" />
              Уволить
            </Button>
          </>
        }
      />
    </div>
  );
}

// All ten pictures side by side, for a person checking the drawings in both themes.
function Pictures() {
  return (
    <ul className="harness__pictures">
      {(Object.keys(PICTURES) as ИмяКартинки[]).map((name) => (
        <li key={name} className="harness__picture empty-picture">
          <StillPicture name={name} />
          <span>{name}</span>
        </li>
      ))}
    </ul>
  );
}

const VIEWS = { form: SignInForm, states: States, pictures: Pictures };

const query = new URLSearchParams(window.location.search);
применитьТему(query.get('theme') === 'dark' ? 'тёмная' : 'светлая');

const view = query.get('view');
const View = view === 'states' || view === 'pictures' ? VIEWS[view] : VIEWS.form;

const container = document.getElementById('root');
if (container === null) throw new Error('В странице стенда нет элемента #root');

createRoot(container).render(
  <StrictMode>
    <main className="harness">
      <h1 className="harness__title">Стенд: поля форм и состояния экрана</h1>
      <View />
    </main>
  </StrictMode>,
);
