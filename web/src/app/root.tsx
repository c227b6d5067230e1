import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import type { createBrowserRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';

import { ПлашкаОбновления } from '@/layout/update-strip/update-strip';
import { ToastArea } from '@/shared/ui/toasts/toast-area';

type AppRouter = ReturnType<typeof createBrowserRouter>;

interface RootProps {
  client: QueryClient;
  router: AppRouter;
}

/**
 * The root of the interface: the cache with its restored copy around everything, so that every screen, the
 * sign-in screen included, reads through it. The toast area goes inside the cache and above the router, so a
 * toast outlives a change of screen; the update strip goes under the routed content in the same column, outside
 * the protected area, so update checks go on while the sign-in screen is shown.
 */
export function Root({ client, router }: RootProps) {
  return (
    <QueryClientProvider client={client}>
      <ToastArea />
      <div className="app-column">
        <div className="app-column__content">
          <RouterProvider router={router} />
        </div>
        <ПлашкаОбновления />
      </div>
    </QueryClientProvider>
  );
}
