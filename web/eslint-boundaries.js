// Import boundaries between the interface's layers. The direction is one-way: app → modules → layout → shared.
// A section (src/modules/X) may use shared code and the app's registries, never another section, so that each
// section can change or go without touching the rest; shared code never reaches into a section or the app, and
// the frame around the sections (src/layout) reaches into neither: what it needs from above is handed down.
//
// Cross-folder imports use the "@/" alias for src. Relative imports that climb out of a section cannot be told
// apart by their text alone ("../../people" is fine three levels deep and wrong two levels deep), so files are
// grouped by how deep they sit inside their section and each depth gets the exact number of "../" that would
// land in src/modules.

const SOURCE_FILES = '*.{ts,tsx,js,jsx}';
// Deeper nesting than this inside a section would be a smell of its own.
const MAX_SECTION_DEPTH = 10;

/**
 * Both ways of naming a top folder of src from below it: the alias, and relative steps that climb to it.
 * @param {string} folder
 * @param {string} message
 */
function forbidFolder(folder, message) {
  return [
    { regex: `^@/${folder}(/|$)`, message },
    { regex: `^(\\.\\./)+${folder}(/|$)`, message },
  ];
}

const sharedMustNotImportUpwards = [
  ...forbidFolder(
    'modules',
    'Общий код (src/shared) не импортирует разделы (src/modules): перенесите нужное в shared.',
  ),
  ...forbidFolder(
    'app',
    'Общий код (src/shared) не импортирует приложение (src/app): перенесите нужное в shared или передайте параметром.',
  ),
];

const layoutMustNotImportUpwards = [
  ...forbidFolder(
    'modules',
    'Рамка (src/layout) не импортирует разделы (src/modules): перенесите нужное в shared.',
  ),
  ...forbidFolder(
    'app',
    'Рамка (src/layout) не импортирует приложение (src/app): пусть приложение передаст нужное параметром.',
  ),
];

const moduleMustNotUseAliasToModules = {
  regex: '^@/modules(/|$)',
  message:
    'Раздел не импортирует другие разделы; свои файлы раздел импортирует относительным путём. Общее — в src/shared.',
};

/**
 * A relative import from a file `depth` folders below src/modules/X that climbs exactly to src/modules
 * (and then into some section, or to the folder itself).
 * @param {number} depth
 */
function climbsIntoModulesFolder(depth) {
  return {
    regex: `^(\\.\\./){${String(depth)}}\\.\\.(/(?!\\.\\.(/|$))|$)`,
    message: 'Раздел не импортирует другие разделы (src/modules/…). Общее — в src/shared.',
  };
}

/** @returns {import('eslint').Linter.Config[]} */
export function boundaryConfigs() {
  /** @type {import('eslint').Linter.Config[]} */
  const configs = [
    {
      name: 'tarvel/boundaries/shared',
      files: [`src/shared/**/${SOURCE_FILES}`],
      rules: { 'no-restricted-imports': ['error', { patterns: sharedMustNotImportUpwards }] },
    },
    {
      name: 'tarvel/boundaries/layout',
      files: [`src/layout/**/${SOURCE_FILES}`],
      rules: { 'no-restricted-imports': ['error', { patterns: layoutMustNotImportUpwards }] },
    },
  ];
  for (let depth = 0; depth <= MAX_SECTION_DEPTH; depth += 1) {
    configs.push({
      name: `tarvel/boundaries/modules-depth-${String(depth)}`,
      files: [`src/modules/*/${'*/'.repeat(depth)}${SOURCE_FILES}`],
      rules: {
        'no-restricted-imports': [
          'error',
          { patterns: [moduleMustNotUseAliasToModules, climbsIntoModulesFolder(depth)] },
        ],
      },
    });
  }
  return configs;
}
