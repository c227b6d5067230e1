// The registry of side-panel kinds. Each section registers its kinds as a side effect of loading its code, one
// call per kind; the panel stack looks them up by the kind written in the address. The frame never imports a
// section: a section loaded later (its code is split off) registers then, and an open stack redraws with it.
//
//   registerPanel('issue', {
//     title: () => 'Оформить выдачу',
//     render: ({ id, onClose }) => <IssuePanel personId={id} onClose={onClose} />,
//   });

import type { ReactNode } from 'react';

export interface PanelContentProps {
  /** The identifier from the address: the entity the panel is about, or where a wizard starts ("new"). */
  id: string;
  /** Closes the top panel, the same as Esc. */
  onClose: () => void;
}

export interface PanelDef {
  /** The header text for a panel opened with this identifier. */
  title: (id: string) => string;
  render: (props: PanelContentProps) => ReactNode;
}

const registry = new Map<string, PanelDef>();
const listeners = new Set<() => void>();
let version = 0;

/**
 * Registers a kind. A later registration of the same kind replaces the earlier one: one wizard may have entry
 * points in two sections, and whichever loads registers the same wizard.
 */
export function registerPanel(kind: string, def: PanelDef): void {
  registry.set(kind, def);
  version += 1;
  for (const listener of listeners) listener();
}

/** The definition of a kind, or undefined when no loaded section registered it. */
export function panelDef(kind: string): PanelDef | undefined {
  return registry.get(kind);
}

/** For the stack: redraw when a kind is registered after the stack was drawn. */
export function subscribePanelRegistry(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export function panelRegistryVersion(): number {
  return version;
}
