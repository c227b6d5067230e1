// @vitest-environment node
import { Linter } from 'eslint';
import { describe, expect, it } from 'vitest';

import { boundaryConfigs } from './eslint-boundaries.js';

const linter = new Linter({ configType: 'flat', cwd: import.meta.dirname });

// Every source file is linted; the boundary blocks only add rules to some of them.
const configs = [{ files: ['src/**/*.{ts,tsx}'] }, ...boundaryConfigs()];

function violations(file: string, source: string): string[] {
  const messages = linter.verify(`import { x } from '${source}';\nexport { x };\n`, configs, file);
  return messages.map((message) => message.ruleId ?? message.message);
}

describe('import boundaries', () => {
  const cases: { file: string; source: string; allowed: boolean }[] = [
    // shared → shared and outside packages are fine
    { file: 'src/shared/desktop/host-bridge.ts', source: '@/shared/api/client', allowed: true },
    { file: 'src/shared/desktop/host-bridge.ts', source: '../api/client', allowed: true },
    { file: 'src/shared/desktop/host-bridge.ts', source: 'react', allowed: true },
    // shared → modules, by alias or by climbing
    { file: 'src/shared/desktop/host-bridge.ts', source: '@/modules/people/api/keys', allowed: false },
    { file: 'src/shared/desktop/host-bridge.ts', source: '../../modules/people/api/keys', allowed: false },
    {
      file: 'src/shared/ui/grid/cells/money.tsx',
      source: '../../../../modules/money/format',
      allowed: false,
    },
    // shared → app, by alias or by climbing: what shared code needs from the app is handed to it
    { file: 'src/shared/rbac/permissions.ts', source: '@/app/sections', allowed: false },
    { file: 'src/shared/rbac/permissions.ts', source: '../../app/sections', allowed: false },
    { file: 'src/shared/auth/start-route.ts', source: '@/app', allowed: false },
    // layout → shared is its direction; layout → modules or app is not
    { file: 'src/layout/frame/section-rail.tsx', source: '@/shared/rbac/permissions', allowed: true },
    { file: 'src/layout/frame/section-rail.tsx', source: './frame-rules', allowed: true },
    { file: 'src/layout/frame/workspace-frame.tsx', source: '@/layout/panels/panel-stack', allowed: true },
    { file: 'src/layout/frame/section-rail.tsx', source: '@/app/section-icons', allowed: false },
    { file: 'src/layout/frame/section-rail.tsx', source: '../../app/section-icons', allowed: false },
    { file: 'src/layout/panes/list-pane.tsx', source: '@/modules/people/api/keys', allowed: false },
    { file: 'src/layout/panes/list-pane.tsx', source: '../../modules/people/api/keys', allowed: false },
    // a section's own files, shared code and app registries
    { file: 'src/modules/people/routes.ts', source: './api/keys', allowed: true },
    { file: 'src/modules/people/components/list.tsx', source: '../api/keys', allowed: true },
    { file: 'src/modules/people/components/cards/card.tsx', source: '../../hooks/use-person', allowed: true },
    { file: 'src/modules/people/components/list.tsx', source: '@/shared/ui/button', allowed: true },
    { file: 'src/modules/people/components/list.tsx', source: '../../../shared/ui/button', allowed: true },
    { file: 'src/modules/people/routes.ts', source: '@/app/sections', allowed: true },
    // another section, at every depth and by alias
    { file: 'src/modules/people/routes.ts', source: '../money/api/keys', allowed: false },
    { file: 'src/modules/people/components/list.tsx', source: '../../money/api/keys', allowed: false },
    {
      file: 'src/modules/people/components/cards/card.tsx',
      source: '../../../payroll/routes',
      allowed: false,
    },
    { file: 'src/modules/people/components/list.tsx', source: '../..', allowed: false },
    { file: 'src/modules/people/components/list.tsx', source: '@/modules/money/routes', allowed: false },
    // by alias even to itself: a section's own files are imported relatively
    { file: 'src/modules/people/components/list.tsx', source: '@/modules/people/api/keys', allowed: false },
    // app wires sections together
    { file: 'src/app/router.tsx', source: '@/modules/people/routes', allowed: true },
  ];

  it.each(cases)('$file importing $source: allowed=$allowed', ({ file, source, allowed }) => {
    expect(violations(file, source)).toEqual(allowed ? [] : ['no-restricted-imports']);
  });
});
