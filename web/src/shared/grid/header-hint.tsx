import { Tooltip } from 'radix-ui';
import { useState } from 'react';

/** A header title that explains itself: the tooltip opens on hover after the grid's delay, or at once on a click. */
export function HeaderHint({ title, hint }: { title: string; hint: string }) {
  const [open, setOpen] = useState(false);
  return (
    <Tooltip.Root open={open} onOpenChange={setOpen}>
      <Tooltip.Trigger asChild>
        {/* Out of the Tab order: Tab on the grid's last column must leave the grid, not land in its header. */}
        <button
          type="button"
          tabIndex={-1}
          className="data-grid__head-hint"
          onClick={() => {
            setOpen(true);
          }}
        >
          {title}
        </button>
      </Tooltip.Trigger>
      <Tooltip.Portal>
        <Tooltip.Content side="bottom" sideOffset={4} collisionPadding={8} className="data-grid__tooltip">
          {hint}
        </Tooltip.Content>
      </Tooltip.Portal>
    </Tooltip.Root>
  );
}
