import { X } from 'lucide-react';
import { useEffect, useId, useRef, useSyncExternalStore, type CSSProperties } from 'react';

import { printHidden } from '@/layout/frame/print-rules';
import type { PanelRef } from '@/shared/routing/search';
import { IconButton } from '@/shared/ui/button';

import './frame-panels';
import { panelDef, panelRegistryVersion, subscribePanelRegistry } from './panel-registry';
import { PanelPlaceholder } from './panel-placeholder';
import { usePanels } from './use-panels';

import './panel-stack.css';

interface PanelProps {
  panel: PanelRef;
  /** 0 for the top panel, 1 for the one under it, and so on. */
  depth: number;
  onClose: () => void;
}

function Panel({ panel, depth, onClose }: PanelProps) {
  const titleId = useId();
  const root = useRef<HTMLElement>(null);
  const def = panelDef(panel.view);
  const top = depth === 0;

  // What had the keyboard when this panel took it: the button that opened it, as a rule.
  const opener = useRef<HTMLElement | null>(null);

  // A panel that comes to the top takes the keyboard, so Tab goes through its form and not the list under it;
  // focus already inside it (the person clicked into it) stays where it is.
  useEffect(() => {
    if (!top) return;
    const element = root.current;
    if (element === null || element.contains(document.activeElement)) return;
    const active = document.activeElement;
    if (opener.current === null && active instanceof HTMLElement && active !== document.body) {
      opener.current = active;
    }
    element.focus({ preventScroll: true });
  }, [top]);

  // Closing gives the keyboard back to what opened the panel, so a person who opened it with Enter and closed
  // it with Esc goes on from the same button instead of from the top of the page. Only when focus was lost
  // with the panel: a person who clicked elsewhere meanwhile keeps that place.
  useEffect(
    () => () => {
      const back = opener.current;
      const lost = document.activeElement === null || document.activeElement === document.body;
      if (back !== null && lost && back.isConnected) back.focus({ preventScroll: true });
    },
    [],
  );

  return (
    <section
      ref={root}
      className="panel"
      style={{ '--panel-depth': depth } as CSSProperties}
      aria-labelledby={titleId}
      tabIndex={-1}
    >
      <header className="panel__header">
        <div className="panel__heading">
          <h2 id={titleId} className="panel__title">
            {def === undefined ? `Панель «${panel.view}»` : def.title(panel.id)}
          </h2>
          {def === undefined && <p className="panel__id">{panel.id}</p>}
        </div>
        {top && (
          <IconButton label="Закрыть панель (Esc)" size="small" onClick={onClose}>
            <X aria-hidden="true" />
          </IconButton>
        )}
      </header>
      <div className="panel__body">
        {def === undefined ? <PanelPlaceholder kind={panel.view} /> : def.render({ id: panel.id, onClose })}
      </div>
    </section>
  );
}

/**
 * The stack of side panels over the section area, read from the address. Drawn by the frame inside the section
 * area (its positioning box); draws nothing and listens to no keys while no panel is open.
 *
 * Every way of closing (the cross, Esc, the dimming layer, a panel's own onClose) drops the top panel from the
 * address as a new history entry, so the window's Back re-opens it.
 */
export function PanelStack() {
  const { panels, closeTopPanel } = usePanels();
  // A section whose code arrives after the address was read registers its kinds then; draw them at once.
  useSyncExternalStore(subscribePanelRegistry, panelRegistryVersion, panelRegistryVersion);
  const open = panels.length > 0;

  useEffect(() => {
    if (!open) return;
    // Bubble phase on the window: a control that handles Esc itself (a drop-down, a modal dialog) marks it
    // handled on the way up, and then the panel stays.
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      event.preventDefault();
      closeTopPanel();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
    };
  }, [open, closeTopPanel]);

  if (!open) return null;
  return (
    <div className="panel-stack" {...printHidden}>
      {/* Hidden from assistive technology: the cross and Esc already close the panel. */}
      <div className="panel-stack__dim" aria-hidden="true" onClick={closeTopPanel} />
      {panels.map((panel, index) => (
        <Panel
          key={`${panel.view}:${panel.id}`}
          panel={panel}
          depth={panels.length - 1 - index}
          onClose={closeTopPanel}
        />
      ))}
    </div>
  );
}
