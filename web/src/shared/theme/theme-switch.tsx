import { Check, Monitor, Moon, Sun, type LucideIcon } from 'lucide-react';
import { DropdownMenu } from 'radix-ui';

import { IconButton } from '@/shared/ui/button';

import { этоТема, выбратьТему, type Тема } from './theme';
import { useTheme } from './use-theme';
import './theme-switch.css';

const ROWS: readonly { theme: Тема; caption: string; Icon: LucideIcon }[] = [
  { theme: 'система', caption: 'Как в системе', Icon: Monitor },
  { theme: 'светлая', caption: 'Светлая', Icon: Sun },
  { theme: 'тёмная', caption: 'Тёмная', Icon: Moon },
];

/**
 * The theme switch of the section rail's bottom row. Its icon shows what is on screen now (a moon for dark, a
 * sun otherwise), not what was chosen, so with "Как в системе" it turns as the system does.
 */
export function ThemeSwitch() {
  const { выбор: choice, тёмная: dark } = useTheme();
  const Icon = dark ? Moon : Sun;
  return (
    // Not modal: hiding the whole page from assistive technology for a three-row pop-up gains nothing, and a
    // click or Tab outside closes it all the same.
    <DropdownMenu.Root modal={false}>
      <DropdownMenu.Trigger asChild>
        <IconButton label="Оформление" className="theme-switch">
          <Icon aria-hidden="true" data-theme-icon={dark ? 'moon' : 'sun'} />
        </IconButton>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="theme-switch__menu" side="top" align="start" sideOffset={8}>
          <DropdownMenu.RadioGroup
            value={choice}
            onValueChange={(value) => {
              if (этоТема(value)) выбратьТему(value);
            }}
          >
            {ROWS.map(({ theme, caption, Icon: RowIcon }) => (
              <DropdownMenu.RadioItem key={theme} value={theme} className="theme-switch__row">
                <RowIcon className="theme-switch__row-icon" aria-hidden="true" />
                <span className="theme-switch__label">{caption}</span>
                <DropdownMenu.ItemIndicator className="theme-switch__check">
                  <Check aria-hidden="true" />
                </DropdownMenu.ItemIndicator>
              </DropdownMenu.RadioItem>
            ))}
          </DropdownMenu.RadioGroup>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
