import { Check, Monitor, Moon, Sun, type LucideIcon } from 'lucide-react';
import { DropdownMenu } from 'radix-ui';

import { IconButton } from '@/shared/ui/button';

import { этоТема, выбратьТему, type Тема } from './theme';
import { useTheme } from './use-theme';
import './theme-switch.css';

const СТРОКИ: readonly { тема: Тема; подпись: string; Значок: LucideIcon }[] = [
  { тема: 'система', подпись: 'Как в системе', Значок: Monitor },
  { тема: 'светлая', подпись: 'Светлая', Значок: Sun },
  { тема: 'тёмная', подпись: 'Тёмная', Значок: Moon },
];

/**
 * The theme switch of the section rail's bottom row. Its icon shows what is on screen now (a moon for dark, a
 * sun otherwise), not what was chosen, so with "Как в системе" it turns as the system does.
 */
export function ThemeSwitch() {
  const { выбор, тёмная } = useTheme();
  const Значок = тёмная ? Moon : Sun;
  return (
    // Not modal: hiding the whole page from assistive technology for a three-row pop-up gains nothing, and a
    // click or Tab outside closes it all the same.
    <DropdownMenu.Root modal={false}>
      <DropdownMenu.Trigger asChild>
        <IconButton label="Оформление" className="theme-switch">
          <Значок aria-hidden="true" data-theme-icon={тёмная ? 'moon' : 'sun'} />
        </IconButton>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="theme-switch__menu" side="top" align="start" sideOffset={8}>
          <DropdownMenu.RadioGroup
            value={выбор}
            onValueChange={(value) => {
              if (этоТема(value)) выбратьТему(value);
            }}
          >
            {СТРОКИ.map(({ тема, подпись, Значок: ЗначокСтроки }) => (
              <DropdownMenu.RadioItem key={тема} value={тема} className="theme-switch__row">
                <ЗначокСтроки className="theme-switch__row-icon" aria-hidden="true" />
                <span className="theme-switch__label">{подпись}</span>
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
