import { Suspense, use } from 'react';

import { isDesktopWindow } from '@/shared/desktop/host-bridge';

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
    </main>
  );
}
