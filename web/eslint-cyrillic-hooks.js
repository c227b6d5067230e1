// The Rules of Hooks for names written in Cyrillic. eslint-plugin-react-hooks knows a hook only as "use" plus a
// Latin capital and a component only by a Latin capital, so `useОбновление` would be skipped when called
// conditionally and `ПлашкаОбновления` would be refused as "neither a component nor a hook" for calling one.
// The plugin's own rule runs unchanged; while each of its handlers runs, identifiers with such names carry a Latin
// alias ("useОбновление" → "useCОбновление", "ПлашкаОбновления" → "CПлашкаОбновления") and get their own
// names back before the handler returns. Other rules never see the aliases: the handlers run one at a time and
// messages quote the source text, not the names.

const CYRILLIC_HOOK = /^use[А-ЯЁ]/u;
const CYRILLIC_COMPONENT = /^[А-ЯЁ]/u;

/** @param {string} name */
function latinAlias(name) {
  if (CYRILLIC_HOOK.test(name)) return `useC${name.slice(3)}`;
  if (CYRILLIC_COMPONENT.test(name)) return `C${name}`;
  return null;
}

/** @typedef {{ type: string, name?: unknown, [key: string]: unknown }} AstNode */
/** @typedef {{ node: AstNode, name: string, alias: string }} Renamed */

/**
 * @param {import('eslint').SourceCode} sourceCode
 * @returns {Renamed[]}
 */
function cyrillicIdentifiers(sourceCode) {
  /** @type {Renamed[]} */
  const found = [];
  /** @type {AstNode[]} */
  const pending = [/** @type {AstNode} */ (/** @type {unknown} */ (sourceCode.ast))];
  for (let node = pending.pop(); node !== undefined; node = pending.pop()) {
    if (node.type === 'Identifier' && typeof node.name === 'string') {
      const alias = latinAlias(node.name);
      if (alias !== null) found.push({ node, name: node.name, alias });
    }
    for (const key of sourceCode.visitorKeys[node.type] ?? []) {
      const child = node[key];
      /** @type {unknown[]} */
      const items = Array.isArray(child) ? child : [child];
      for (const item of items) {
        if (item !== null && typeof item === 'object') pending.push(/** @type {AstNode} */ (item));
      }
    }
  }
  return found;
}

/**
 * @template {(...args: never[]) => unknown} H
 * @param {H} handler
 * @param {Renamed[]} renamed
 * @returns {H}
 */
function aliased(handler, renamed) {
  const wrapped = (/** @type {Parameters<H>} */ ...args) => {
    for (const entry of renamed) entry.node.name = entry.alias;
    try {
      return handler(...args);
    } finally {
      for (const entry of renamed) entry.node.name = entry.name;
    }
  };
  return /** @type {H} */ (wrapped);
}

/**
 * @param {import('eslint').Rule.RuleModule} rule
 * @returns {import('eslint').Rule.RuleModule}
 */
function withCyrillicNames(rule) {
  return {
    ...rule,
    create(context) {
      const visitor = rule.create(context);
      const renamed = cyrillicIdentifiers(context.sourceCode);
      if (renamed.length === 0) return visitor;
      return Object.fromEntries(
        Object.entries(visitor).map(([selector, handler]) => [
          selector,
          typeof handler === 'function' ? aliased(handler, renamed) : handler,
        ]),
      );
    },
  };
}

/**
 * Replaces react-hooks/rules-of-hooks by the same rule that also knows Cyrillic hook and component names.
 * @param {{ rules: Record<string, import('eslint').Rule.RuleModule> }} reactHooks
 * @returns {import('eslint').Linter.Config}
 */
export function cyrillicHooksConfig(reactHooks) {
  const rulesOfHooks = reactHooks.rules['rules-of-hooks'];
  if (rulesOfHooks === undefined) throw new Error('eslint-plugin-react-hooks has no rules-of-hooks rule');
  return {
    name: 'tarvel/cyrillic-hooks',
    files: ['src/**/*.{ts,tsx}'],
    plugins: { 'tarvel-hooks': { rules: { 'rules-of-hooks': withCyrillicNames(rulesOfHooks) } } },
    rules: { 'react-hooks/rules-of-hooks': 'off', 'tarvel-hooks/rules-of-hooks': 'error' },
  };
}
