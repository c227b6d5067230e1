import { Check, ChevronDown } from 'lucide-react';
import { Select } from 'radix-ui';
import type { SyntheticEvent } from 'react';

import type { StateOptionOut } from '@/shared/official/types';

interface StatesSelectProps {
  /** The accessible name: the control has no visible label of its own. */
  label: string;
  /** A state's code, or empty for nothing chosen. */
  value: string;
  states: readonly StateOptionOut[];
  onChange: (code: string) => void;
  placeholder?: string;
  className?: string;
}

// Events of the drop-down (its list is drawn in a portal, but React still bubbles them through the cell) are its
// own: a click or an arrow key inside must not move the grid's cursor or start an edit under it.
const keep = (event: SyntheticEvent) => {
  event.stopPropagation();
};

/** A drop-down of the server's states, small enough to sit in a grid cell. */
export function StatesSelect({ label, value, states, onChange, placeholder, className }: StatesSelectProps) {
  return (
    <span
      className={className === undefined ? 'official-states' : `official-states ${className}`}
      onMouseDown={keep}
      onMouseOver={keep}
      onClick={keep}
      onDoubleClick={keep}
      onKeyDown={keep}
      onCopy={keep}
      onPaste={keep}
    >
      <Select.Root value={value} onValueChange={onChange}>
        <Select.Trigger className="official-states__trigger" aria-label={label}>
          <Select.Value {...(placeholder === undefined ? {} : { placeholder })} />
          <Select.Icon className="official-states__icon">
            <ChevronDown aria-hidden="true" />
          </Select.Icon>
        </Select.Trigger>
        <Select.Portal>
          <Select.Content className="field__select-menu" position="popper" sideOffset={4}>
            <Select.Viewport>
              {states.map((state) => (
                <Select.Item key={state.code} className="field__select-option" value={state.code}>
                  <Select.ItemText>{state.title}</Select.ItemText>
                  <Select.ItemIndicator className="field__select-check">
                    <Check aria-hidden="true" />
                  </Select.ItemIndicator>
                </Select.Item>
              ))}
            </Select.Viewport>
          </Select.Content>
        </Select.Portal>
      </Select.Root>
    </span>
  );
}
