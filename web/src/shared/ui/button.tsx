import type { ComponentProps, ReactNode } from 'react';

import './button.css';

export type ButtonVariant = 'secondary' | 'primary' | 'danger' | 'danger-outline';

export interface ButtonProps extends ComponentProps<'button'> {
  /** Secondary by default; "danger" is filled, "danger-outline" is the red frame among ordinary buttons. */
  variant?: ButtonVariant;
  size?: 'regular' | 'small';
  /** Lower and narrower, for a card, a list or a bar; a form's buttons are the roomy ones. */
  compact?: boolean;
  /** Takes the free width of its row. */
  wide?: boolean;
}

/** Every button of the interface. A plain "button" unless told otherwise, so it never submits a form by surprise. */
export function Button({
  variant = 'secondary',
  size = 'regular',
  compact = false,
  wide = false,
  type = 'button',
  className,
  ...rest
}: ButtonProps) {
  const classes = ['button'];
  if (variant !== 'secondary') classes.push(`button--${variant}`);
  if (size === 'small') classes.push('button--small');
  if (compact) classes.push('button--compact');
  if (wide) classes.push('button--wide');
  if (className !== undefined) classes.push(className);
  return <button type={type} className={classes.join(' ')} {...rest} />;
}

export interface IconButtonProps extends Omit<ComponentProps<'button'>, 'aria-label' | 'title' | 'children'> {
  /** What the button does, read out and shown on hover: the icon alone says nothing to a screen reader. */
  label: string;
  /** Small: the cross in a header's corner; x-small: the cross on a toast. */
  size?: 'regular' | 'small' | 'x-small';
  /** A frame of its own, for a button standing alone beside a figure. */
  outlined?: boolean;
  /** The icon, hidden from assistive technology. */
  children: ReactNode;
}

/** A button that is only an icon. Also the child of a Radix trigger or close (`asChild`): its props pass through. */
export function IconButton({
  label,
  size = 'regular',
  outlined = false,
  type = 'button',
  className,
  ...rest
}: IconButtonProps) {
  const classes = ['icon-button'];
  if (size !== 'regular') classes.push(`icon-button--${size}`);
  if (outlined) classes.push('icon-button--outlined');
  if (className !== undefined) classes.push(className);
  return <button type={type} className={classes.join(' ')} aria-label={label} title={label} {...rest} />;
}
