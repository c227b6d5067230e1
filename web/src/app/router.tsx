import { createBrowserRouter, type RouteObject } from 'react-router';

import { RouteCrashScreen } from '@/layout/frame/crash-screen';
import { WorkspaceFrame } from '@/layout/frame/workspace-frame';
import { LoginScreen } from '@/modules/login/login-screen';

import { ProtectedGate } from './protected-gate';
import { PageNotFound } from './route-explanations';
import { ЗНАЧКИ_РАЗДЕЛОВ } from './section-icons';
import { SectionRoute } from './section-route';
import { SECTION_SCREENS, type SectionScreens } from './section-screens';
import { StartRedirect } from './start-redirect';

/**
 * The window's addresses: the sign-in screen, and everything else behind the gate inside the workspace frame.
 * Every level has its own crash screen, so a screen that fails to draw leaves the levels above it in place: a
 * failing view keeps the rail, and the person leaves for another section with one click.
 */
export function createRoutes(screens: SectionScreens = SECTION_SCREENS): RouteObject[] {
  const crash = <RouteCrashScreen />;
  const section = <SectionRoute screens={screens} />;
  return [
    { path: '/login', element: <LoginScreen />, errorElement: crash },
    {
      element: <ProtectedGate />,
      errorElement: crash,
      children: [
        {
          element: <WorkspaceFrame sectionIcons={ЗНАЧКИ_РАЗДЕЛОВ} />,
          errorElement: crash,
          children: [
            { index: true, element: <StartRedirect />, errorElement: crash },
            // The page itself, as the desktop window may open it.
            { path: 'index.html', element: <StartRedirect />, errorElement: crash },
            { path: ':section', element: section, errorElement: crash },
            { path: ':section/:view', element: section, errorElement: crash },
            { path: ':section/:view/r/:rowId', element: section, errorElement: crash },
            { path: '*', element: <PageNotFound />, errorElement: crash },
          ],
        },
      ],
    },
  ];
}

export const ROUTES: RouteObject[] = createRoutes();

export function createAppRouter() {
  return createBrowserRouter(ROUTES);
}
