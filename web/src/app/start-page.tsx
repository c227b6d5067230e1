import { Suspense, use } from 'react';

import { ServerAddressPanel } from '@/shared/api/server-address-panel';
import { isDesktopWindow } from '@/shared/desktop/host-bridge';
import { ThemeSwitch } from '@/shared/theme/theme-switch';

function WindowKind() {
  // The promise is cached by the bridge, so `use` sees the same one on every render.
  const inDesktopWindow = use(isDesktopWindow());
  return <>{inDesktopWindow ? 'Окно программы' : 'Браузер'}</>;
}

export function StartPage() {
  return (
    <main className="start-page">
      <h1 className="start-page__title">Тарвел</h1>
      <p className="start-page__subtitle">Тарвел: система управления охранным персоналом</p>
      <p className="start-page__status" role="status">
        <Suspense fallback="Проверяем, где открыта страница…">
          <WindowKind />
        </Suspense>
      </p>
      {/* The sign-in screen will hold the address panel; until it exists the address is set here. */}
      <ServerAddressPanel />
      {/* The section rail's bottom row will hold the theme switch; until the rail exists it waits here. */}
      <div className="start-page__corner">
        <ThemeSwitch />
      </div>
    </main>
  );
}
