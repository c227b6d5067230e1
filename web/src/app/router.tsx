import { createBrowserRouter, type RouteObject } from 'react-router';

import { LoginScreen } from '@/modules/login/login-screen';

import { ProtectedGate } from './protected-gate';
import { SignedInPlaceholder } from './signed-in-placeholder';

// The sign-in screen, and everything else behind the gate. The sections, their addresses and the workspace
// frame take the gate's place for now held by one signed-in screen.
export const ROUTES: RouteObject[] = [
  { path: '/login', element: <LoginScreen /> },
  { element: <ProtectedGate />, children: [{ path: '*', element: <SignedInPlaceholder /> }] },
];

export function createAppRouter() {
  return createBrowserRouter(ROUTES);
}
