import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { Button, IconButton, type ButtonProps, type IconButtonProps } from './button';

describe('Button', () => {
  it.each<[string, Omit<ButtonProps, 'children'>, string]>([
    ['a form’s secondary button', {}, 'button'],
    [
      'a form’s small primary button',
      { variant: 'primary', size: 'small' },
      'button button--primary button--small',
    ],
    ['a filled danger button', { variant: 'danger' }, 'button button--danger'],
    [
      'a compact small outlined danger button in a card',
      { variant: 'danger-outline', size: 'small', compact: true },
      'button button--danger-outline button--small button--compact',
    ],
    [
      'a compact button that takes the row',
      { variant: 'primary', compact: true, wide: true },
      'button button--primary button--compact button--wide',
    ],
    ['a button placed by its caller', { className: 'money-extra' }, 'button money-extra'],
  ])('draws %s', (_case, props, classes) => {
    render(<Button {...props}>Выдать</Button>);
    expect(screen.getByRole('button', { name: 'Выдать' }).className).toBe(classes);
  });

  it('never submits a form unless told to, and passes the rest through', () => {
    render(
      <form>
        <Button>Отмена</Button>
        <Button type="submit" aria-busy>
          Провести
        </Button>
      </form>,
    );
    expect(screen.getByRole('button', { name: 'Отмена' }).getAttribute('type')).toBe('button');
    const submit = screen.getByRole('button', { name: 'Провести' });
    expect(submit.getAttribute('type')).toBe('submit');
    expect(submit.getAttribute('aria-busy')).toBe('true');
  });
});

describe('IconButton', () => {
  it.each<[string, Omit<IconButtonProps, 'label' | 'children'>, string]>([
    ['the rail’s icon button', {}, 'icon-button'],
    ['a header’s cross', { size: 'small' }, 'icon-button icon-button--small'],
    ['a toast’s cross', { size: 'x-small' }, 'icon-button icon-button--x-small'],
    ['a stepper’s framed arrow', { outlined: true }, 'icon-button icon-button--outlined'],
    ['an icon button styled by its caller', { className: 'theme-switch' }, 'icon-button theme-switch'],
  ])('draws %s', (_case, props, classes) => {
    render(
      <IconButton label="Закрыть" {...props}>
        <svg aria-hidden="true" />
      </IconButton>,
    );
    expect(screen.getByRole('button', { name: 'Закрыть' }).className).toBe(classes);
  });

  it('names itself for the screen reader and the pointer alike, and never submits a form', () => {
    render(
      <form>
        <IconButton label="Показать фразу">
          <svg aria-hidden="true" />
        </IconButton>
      </form>,
    );
    const button = screen.getByRole('button', { name: 'Показать фразу' });
    expect(button.getAttribute('title')).toBe('Показать фразу');
    expect(button.getAttribute('type')).toBe('button');
  });
});
