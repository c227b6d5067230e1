// @vitest-environment node
import { Linter } from 'eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';
import { describe, expect, it } from 'vitest';

import { cyrillicHooksConfig } from './eslint-cyrillic-hooks.js';

const linter = new Linter({ configType: 'flat', cwd: import.meta.dirname });

const configs: Linter.Config[] = [
  {
    files: ['src/**/*.{ts,tsx}'],
    languageOptions: { parser: tseslint.parser, parserOptions: { ecmaFeatures: { jsx: true } } },
    plugins: { 'react-hooks': { rules: reactHooks.rules } },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      // Another rule that reads names: it would see a Latin alias if one outlived the hooks rule's handler.
      'no-restricted-syntax': ['error', 'Identifier[name=/^(useC|C)[А-ЯЁ]/u]'],
    },
  },
  cyrillicHooksConfig(reactHooks),
];

function findings(source: string): string[] {
  return linter
    .verify(source, configs, 'src/shared/desktop/sample.tsx')
    .map((message) => message.ruleId ?? message.message);
}

const HOOK = `
import { useState } from 'react';
export function useОбновление(): number {
  const [value] = useState(1);
  return value;
}
`;

describe('the Rules of Hooks for Cyrillic names', () => {
  const cases: { name: string; source: string; expected: string[] }[] = [
    { name: 'a Cyrillic hook calling a hook', source: HOOK, expected: [] },
    {
      name: 'a Cyrillic component calling a Cyrillic hook at its top',
      source: `${HOOK}export function ПлашкаОбновления() { const v = useОбновление(); return <p>{v}</p>; }`,
      expected: [],
    },
    {
      name: 'a Cyrillic hook called conditionally',
      source: `${HOOK}export function Плашка({ a }: { a: boolean }) {
        if (a) { const v = useОбновление(); return <p>{v}</p>; }
        return null;
      }`,
      expected: ['tarvel-hooks/rules-of-hooks'],
    },
    {
      name: 'a Cyrillic hook called from a plain function',
      source: `${HOOK}export function helper() { return useОбновление(); }`,
      expected: ['tarvel-hooks/rules-of-hooks'],
    },
    {
      name: 'a Latin hook called conditionally (the plugin’s own behaviour is kept)',
      source: `import { useState } from 'react';
        export function Strip({ a }: { a: boolean }) { if (a) { useState(1); } return null; }`,
      expected: ['tarvel-hooks/rules-of-hooks'],
    },
  ];

  it.each(cases)('$name → $expected', ({ source, expected }) => {
    expect(findings(source)).toEqual(expected);
  });
});
